@echo off
rem The chain for 80-minute CDs: 360,000 sectors of 2,048 bytes less 618 sectors for the
rem file system, 359,382 sectors = 736,014,336 bytes. Further arguments go to deal; a leading
rem "--fs LAYOUT" and "--split" stay in front, where all.bat takes them.
if "%~1"=="--fs" goto options
if "%~1"=="--split" goto options
call "%~dp0all.bat" -s 736014336 %*
exit /b %errorlevel%
:options
setlocal
set "ko_here=%~dp0"
set "ko_options="
set "ko_layout_seen="
set "ko_split_seen="
:option
if "%~1"=="--split" goto split_option
if not "%~1"=="--fs" goto gathered
if "%~2"=="" goto usage
if defined ko_layout_seen goto usage
set "ko_layout_seen=1"
set ko_options=%ko_options% --fs "%~2"
shift
shift
goto option
:split_option
if defined ko_split_seen goto usage
set "ko_split_seen=1"
set ko_options=%ko_options% --split
shift
goto option
:usage
call "%ko_here%all.bat" --fs
exit /b 2
:gathered
set "ko_deal_args="
:gather
if [%1]==[] goto run
set ko_deal_args=%ko_deal_args% %1
shift
goto gather
:run
call "%ko_here%all.bat"%ko_options% -s 736014336%ko_deal_args%
exit /b %errorlevel%
