@echo off
rem The chain for 80-minute CDs: 360,000 sectors of 2,048 bytes less 618 sectors for the
rem file system, 359,382 sectors = 736,014,336 bytes. Further arguments go to deal.
call "%~dp0all.bat" -s 736014336 %*
exit /b %errorlevel%
