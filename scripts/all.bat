@echo off
rem Runs the chain in the current folder: lists it, weighs every entry, packs the entries
rem onto discs (the arguments go to deal) and writes b.bat (move) and b2.bat (undo).
rem It stops at the first program that fails; b.bat is left for you to run.
rem A leading "--fs LAYOUT" (iso, udf, any or bytes) goes to weigher instead: the file system
rem it sizes the entries for. deal has no such option, so no command line deal accepts
rem changes meaning; without it every argument reaches deal untouched. The layout is iso
rem unless told (the one mkimages.sh builds by default); it is recorded in .discdeal\layout.
setlocal
set "ko_here=%~dp0"
set "ko_layout=iso"
set "ko_deal_args="
set "ko_fs_given="
if not "%~1"=="--fs" goto checked
if "%~2"=="" (
  echo usage: all.bat [--fs iso^|udf^|any^|bytes] [deal's options...] 1>&2
  exit /b 2
)
set "ko_layout=%~2"
set "ko_fs_given=1"
shift
shift
rem shift leaves %* as it was: the arguments after the layout are gathered one by one.
:gather
if [%1]==[] goto checked
set ko_deal_args=%ko_deal_args% %1
shift
goto gather
:checked
if exist 0\nul if exist b2.bat (
  echo all.bat: folder 0 and b2.bat are here: run b2.bat first. 1>&2
  exit /b 1
)
"%ko_here%dirscan.exe"
if errorlevel 1 exit /b 1
"%ko_here%weigher.exe" -fs "%ko_layout%"
if errorlevel 1 exit /b 1
rem The layout the sizes hold for, whole or not at all.
if not exist .discdeal\nul mkdir .discdeal
>.discdeal\layout.discdeal-tmp echo %ko_layout%
move /y .discdeal\layout.discdeal-tmp .discdeal\layout >nul
if errorlevel 1 exit /b 1
if defined ko_fs_given goto with_layout
"%ko_here%deal.exe" %*
if errorlevel 1 exit /b 1
goto scripts
:with_layout
"%ko_here%deal.exe"%ko_deal_args%
if errorlevel 1 exit /b 1
:scripts
"%ko_here%movegen.exe"
if errorlevel 1 exit /b 1
