@echo off
rem Runs the chain in the current folder: lists it, weighs every entry, packs the entries
rem onto discs (the arguments go to deal) and writes b.bat (move) and b2.bat (undo).
rem It stops at the first program that fails; b.bat is left for you to run.
rem Leading options of its own, before deal's (deal has none that begin with "--", so no
rem command line deal accepts changes meaning; without them every argument reaches deal
rem untouched): --fs LAYOUT (iso, udf, any or bytes) goes to weigher, the file system it sizes
rem the entries for; --exclude PATTERN leaves matching entries out (dirscan -x, repeatable);
rem --keep-clutter keeps .DS_Store, Thumbs.db, desktop.ini and ._*, left out otherwise;
rem --help, --version. Every argument is checked, deal's by "deal --check", before anything
rem is written.
setlocal
set "ko_here=%~dp0"
set "ko_layout="
set "ko_excluded="
set "ko_clutter=leave_out"
set "ko_own="
set "ko_deal_args="
:options
if "%~1"=="--help" goto help
if "%~1"=="--version" goto version
if "%~1"=="--fs" goto option_fs
if "%~1"=="--exclude" goto option_exclude
if "%~1"=="--keep-clutter" goto option_keep
goto options_done
:option_fs
if "%~2"=="" goto usage
set "ko_layout=%~2"
set "ko_known="
for %%l in (iso udf any bytes) do if "%~2"=="%%l" set "ko_known=yes"
if not defined ko_known goto unknown_layout
set "ko_own=yes"
shift
shift
goto options
:option_exclude
if "%~2"=="" goto usage
set ko_excluded=%ko_excluded% -x "%~2"
set "ko_own=yes"
shift
shift
goto options
:option_keep
set "ko_clutter=keep"
set "ko_own=yes"
shift
goto options
:options_done
if not defined ko_own goto checked
rem shift leaves %* as it was: the arguments after the script's own are gathered one by one.
:gather
if [%1]==[] goto checked
set ko_deal_args=%ko_deal_args% %1
shift
goto gather
:checked
if "%ko_clutter%"=="leave_out" set ko_excluded=-x .DS_Store -x Thumbs.db -x desktop.ini -x "._*"%ko_excluded%
if defined ko_own goto check_gathered
"%ko_here%deal.exe" --check %*
if errorlevel 1 exit /b 2
goto folder_check
:check_gathered
"%ko_here%deal.exe" --check%ko_deal_args%
if errorlevel 1 exit /b 2
:folder_check
if exist 0\nul if exist b2.bat (
  echo all.bat: folder 0 and b2.bat are here: run b2.bat first. 1>&2
  exit /b 1
)
"%ko_here%dirscan.exe" %ko_excluded%
if errorlevel 1 exit /b 1
if defined ko_layout goto with_layout
"%ko_here%weigher.exe"
if errorlevel 1 exit /b 1
goto run_deal
:with_layout
"%ko_here%weigher.exe" -fs "%ko_layout%"
if errorlevel 1 exit /b 1
:run_deal
if defined ko_own goto deal_gathered
"%ko_here%deal.exe" %*
if errorlevel 1 exit /b 1
goto scripts
:deal_gathered
"%ko_here%deal.exe"%ko_deal_args%
if errorlevel 1 exit /b 1
:scripts
"%ko_here%movegen.exe"
if errorlevel 1 exit /b 1
exit /b 0
:usage
echo usage: all.bat [--fs iso^|udf^|any^|bytes] [--exclude PATTERN]... [--keep-clutter] [deal's options...] 1>&2
exit /b 2
:unknown_layout
echo all.bat: unknown layout "%ko_layout%" 1>&2
"%ko_here%weigher.exe" --help 1>&2
exit /b 2
:help
echo usage: all.bat [--fs iso^|udf^|any^|bytes] [--exclude PATTERN]... [--keep-clutter] [deal's options...]
echo Lists, weighs and packs the entries of the current folder onto discs and writes
echo b.bat (move) and b2.bat (undo). Run b.bat afterwards. deal's options:
"%ko_here%deal.exe" --help
exit /b 0
:version
echo all.bat (discdeal) @PROJECT_VERSION@
exit /b 0
