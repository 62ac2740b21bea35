@echo off
rem The chain for 80-minute CDs: 360,000 sectors of 2,048 bytes less 618 sectors for the
rem file system, 359,382 sectors = 736,014,336 bytes. Further arguments go to all.bat: its own
rem leading options (--fs LAYOUT, --split, --catalog, --cut, --exclude PATTERN, --keep-clutter) stay in front, the
rem capacity comes right after them, so that a -s among deal's options has the last word.
setlocal
set "ko_here=%~dp0"
if "%~1"=="--help" goto help
if "%~1"=="--version" goto version
set "ko_own="
set "ko_rest="
:options
if "%~1"=="--fs" goto option_value
if "%~1"=="--exclude" goto option_value
if "%~1"=="--keep-clutter" goto option_flag
if "%~1"=="--split" goto option_flag
if "%~1"=="--catalog" goto option_flag
if "%~1"=="--cut" goto option_flag
goto options_done
:option_value
if "%~2"=="" (
  call "%ko_here%all.bat" %1
  exit /b 2
)
set ko_own=%ko_own% %1 "%~2"
shift
shift
goto options
:option_flag
set ko_own=%ko_own% %1
shift
goto options
:options_done
if defined ko_own goto gather
call "%ko_here%all.bat" -s 736014336 %*
exit /b %errorlevel%
rem shift leaves %* as it was: the arguments after all.bat's own are gathered one by one.
:gather
if [%1]==[] goto run
set ko_rest=%ko_rest% %1
shift
goto gather
:run
call "%ko_here%all.bat"%ko_own% -s 736014336%ko_rest%
exit /b %errorlevel%
:help
echo usage: all_cd80.bat [all.bat's options...]: all.bat for 80-minute CDs (-s 736014336)
call "%ko_here%all.bat" --help
exit /b 0
:version
echo all_cd80.bat (discdeal) @PROJECT_VERSION@
exit /b 0
