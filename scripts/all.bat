@echo off
rem Runs the chain in the current folder: lists it, weighs every entry, packs the entries
rem onto discs (the arguments go to deal) and writes b.bat (move) and b2.bat (undo).
rem It stops at the first program that fails; b.bat is left for you to run.
if exist 0\nul if exist b2.bat (
  echo all.bat: folder 0 and b2.bat are here: run b2.bat first. 1>&2
  exit /b 1
)
"%~dp0dirscan.exe"
if errorlevel 1 exit /b 1
"%~dp0weigher.exe"
if errorlevel 1 exit /b 1
"%~dp0deal.exe" %*
if errorlevel 1 exit /b 1
"%~dp0movegen.exe"
if errorlevel 1 exit /b 1
