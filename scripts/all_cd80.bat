@echo off
rem The chain for 80-minute CDs: 360,000 sectors of 2,048 bytes less 618 sectors for the
rem file system, 359,382 sectors = 736,014,336 bytes. Further arguments go to deal; a leading
rem "--fs LAYOUT" stays in front, where all.bat takes it for weigher.
if "%~1"=="--fs" goto layout
call "%~dp0all.bat" -s 736014336 %*
exit /b %errorlevel%
:layout
setlocal
set "ko_here=%~dp0"
if "%~2"=="" (
  call "%ko_here%all.bat" --fs
  exit /b 2
)
set "ko_layout=%~2"
set "ko_deal_args="
shift
shift
:gather
if [%1]==[] goto run
set ko_deal_args=%ko_deal_args% %1
shift
goto gather
:run
call "%ko_here%all.bat" --fs "%ko_layout%" -s 736014336%ko_deal_args%
exit /b %errorlevel%
