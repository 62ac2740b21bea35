@echo off
rem Runs the chain in the current folder: lists it, weighs every entry, packs the entries
rem onto discs (the arguments go to deal) and writes b.bat (move) and b2.bat (undo).
rem It stops at the first program that fails; b.bat is left for you to run.
rem A leading "--fs LAYOUT" (iso, udf, any or bytes) goes to weigher instead: the file system
rem it sizes the entries for. deal has no such option, so no command line deal accepts
rem changes meaning; without it every argument reaches deal untouched.
rem weigher is told the discs' capacity (deal's -s, a medium's name read through deal -m), so
rem that every entry larger than a disc is named in one report before anything is written; a
rem leading "--split" lets it list a folder larger than a disc by its entries instead.
setlocal
set "ko_here=%~dp0"
set "ko_layout="
set "ko_split="
set "ko_gathered="
set "ko_deal_args="
:options
if "%~1"=="--fs" goto layout_option
if "%~1"=="--split" goto split_option
goto options_read
:layout_option
if "%~2"=="" goto usage
if defined ko_layout goto usage
set "ko_layout=%~2"
set "ko_gathered=1"
shift
shift
goto options
:split_option
if defined ko_split goto usage
set "ko_split=-split"
set "ko_gathered=1"
shift
goto options
:usage
echo usage: all.bat [--fs iso^|udf^|any^|bytes] [--split] [deal's options...] 1>&2
exit /b 2
:options_read
if not defined ko_gathered goto capacity
rem shift leaves %* as it was: the arguments after the options are gathered one by one.
:gather
if [%1]==[] goto capacity
set ko_deal_args=%ko_deal_args% %1
shift
goto gather
:capacity
set "ko_capacity=4706054144"
set "ko_previous="
if defined ko_gathered goto capacity_of_gathered
for %%a in (%*) do call :capacity_of %%a
goto capacity_known
:capacity_of_gathered
for %%a in (%ko_deal_args%) do call :capacity_of %%a
:capacity_known
if defined ko_split if not defined ko_capacity (
  echo all.bat: --split needs a capacity that deal accepts ^(-s BYTES or -s MEDIUM^) 1>&2
  exit /b 2
)
set "ko_weigher_args="
if defined ko_capacity set "ko_weigher_args= -c %ko_capacity% %ko_split%"
if exist 0\nul if exist b2.bat (
  echo all.bat: folder 0 and b2.bat are here: run b2.bat first. 1>&2
  exit /b 1
)
"%ko_here%dirscan.exe"
if errorlevel 1 exit /b 1
if defined ko_layout goto with_layout
"%ko_here%weigher.exe"%ko_weigher_args%
if errorlevel 1 exit /b 1
goto deal
:with_layout
"%ko_here%weigher.exe" -fs "%ko_layout%"%ko_weigher_args%
if errorlevel 1 exit /b 1
:deal
if defined ko_gathered goto gathered_deal
"%ko_here%deal.exe" %*
if errorlevel 1 exit /b 1
goto scripts
:gathered_deal
"%ko_here%deal.exe"%ko_deal_args%
if errorlevel 1 exit /b 1
:scripts
"%ko_here%movegen.exe"
if errorlevel 1 exit /b 1
exit /b 0

rem One argument of deal's: the one after -s gives the capacity, in bytes or by a medium's
rem name; with -m deal only answers that question and packs nothing.
:capacity_of
if "%ko_previous%"=="-s" call :capacity_from "%~1"
if "%ko_previous%"=="-m" set "ko_capacity="
set "ko_previous=%~1"
exit /b 0

:capacity_from
set "ko_value=%~1"
set "ko_capacity="
if "%ko_value%"=="" exit /b 0
set "ko_other="
for /f "delims=0123456789" %%d in ("%ko_value%") do set "ko_other=1"
if defined ko_other goto capacity_by_name
rem weigher takes 1 to 18 digits without a leading 0; deal refuses anything else itself.
if "%ko_value:~0,1%"=="0" exit /b 0
if not "%ko_value:~18%"=="" exit /b 0
set "ko_capacity=%ko_value%"
exit /b 0
:capacity_by_name
for /f "tokens=2" %%c in ('call "%ko_here%deal.exe" -m "%ko_value%" 2^>nul') do set "ko_capacity=%%c"
exit /b 0
