@echo off
rem Runs the chain in the current folder: lists it, weighs every entry, packs the entries
rem onto discs (the arguments go to deal) and writes b.bat (move) and b2.bat (undo).
rem It stops at the first program that fails; b.bat is left for you to run.
rem Leading options of its own, before deal's (deal has none that begin with "--", so no
rem command line deal accepts changes meaning; without them every argument reaches deal
rem untouched): --fs LAYOUT (iso, udf, any or bytes) goes to weigher, the file system it sizes
rem the entries for; --exclude PATTERN leaves matching entries out (dirscan -x, repeatable);
rem --keep-clutter keeps .DS_Store, Thumbs.db, desktop.ini and ._*, left out otherwise (inside
rem the entries too: their patterns go to .discdeal\exclude, which weigher and catalog read);
rem --split splits a folder larger than a disc at its entries, as deep as needed;
rem --cut cuts each file larger than a disc into pieces that fit (cutter cut, with --split
rem inside folders too; "cutter join" after b2.bat joins them again);
rem --catalog keeps room on every disc for the catalog and SHA256SUMS that "catalog make"
rem writes after the move (weigher -sums sha256 adds each entry's lines to its size, and deal
rem packs onto the capacity less what "catalog room" keeps free); --help, --version.
rem Every argument is checked, deal's by "deal --check", before anything is written.
rem weigher is told the discs' capacity (deal's -s, a medium's name read through deal -m),
rem so that every entry no disc can take is named in one report before the size list is
rem written. The layout is iso unless told (the one mkimages.sh builds by default);
rem it is recorded in .discdeal\layout.
setlocal
set "ko_here=%~dp0"
set "ko_layout="
set "ko_excluded="
set "ko_clutter=leave_out"
set "ko_split="
set "ko_cut="
set "ko_catalog="
set "ko_own="
set "ko_deal_args="
:options
if "%~1"=="--help" goto help
if "%~1"=="--version" goto version
if "%~1"=="--fs" goto option_fs
if "%~1"=="--exclude" goto option_exclude
if "%~1"=="--keep-clutter" goto option_keep
if "%~1"=="--split" goto option_split
if "%~1"=="--cut" goto option_cut
if "%~1"=="--catalog" goto option_catalog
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
:option_split
if defined ko_split goto usage
set "ko_split=-split"
set "ko_own=yes"
shift
goto options
:option_catalog
rem A second one goes to deal, which refuses it, as with all.sh.
if defined ko_catalog goto options_done
set "ko_catalog=yes"
set "ko_own=yes"
shift
goto options
:option_cut
if defined ko_cut goto usage
set "ko_cut=yes"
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
set "ko_capacity=4706054144"
set "ko_previous="
if defined ko_own goto capacity_of_gathered
for %%a in (%*) do call :capacity_of %%a
goto capacity_known
:capacity_of_gathered
for %%a in (%ko_deal_args%) do call :capacity_of %%a
:capacity_known
if defined ko_cut if not defined ko_capacity (
  echo all.bat: --cut needs a capacity that deal packs onto ^(-s BYTES or -s MEDIUM^) 1>&2
  exit /b 2
)
if defined ko_split if not defined ko_capacity (
  echo all.bat: --split needs a capacity that deal packs onto ^(-s BYTES or -s MEDIUM^) 1>&2
  exit /b 2
)
if defined ko_catalog if not defined ko_capacity (
  echo all.bat: --catalog: the -s given is neither bytes nor a medium's name 1>&2
  exit /b 2
)
if exist 0\nul if exist b2.bat (
  echo all.bat: folder 0 and b2.bat are here: run b2.bat first. 1>&2
  exit /b 1
)
rem What is left out below the entries as well, whole or not at all: nothing when it is kept.
if not exist .discdeal\nul mkdir .discdeal
type nul >.discdeal\exclude.discdeal-tmp
if "%ko_clutter%"=="leave_out" (
  >>.discdeal\exclude.discdeal-tmp echo .DS_Store
  >>.discdeal\exclude.discdeal-tmp echo Thumbs.db
  >>.discdeal\exclude.discdeal-tmp echo desktop.ini
  >>.discdeal\exclude.discdeal-tmp echo ._*
)
move /y .discdeal\exclude.discdeal-tmp .discdeal\exclude >nul
if errorlevel 1 exit /b 1
"%ko_here%dirscan.exe" %ko_excluded%
if errorlevel 1 exit /b 1
set "ko_weigher_args="
set "ko_deal_last="
if defined ko_catalog call :catalog_room
if defined ko_catalog if not defined ko_room exit /b 1
if defined ko_catalog set "ko_weigher_args= -sums sha256"
rem deal takes the last -s it is given: the capacity less the catalog's room goes last.
if defined ko_catalog set "ko_deal_last= -s %ko_capacity%"
if defined ko_capacity set "ko_weigher_args=%ko_weigher_args% -c %ko_capacity% %ko_split%"
if not defined ko_cut goto weigh
rem The files too large for a disc become pieces; the list is made again to hold them.
set "ko_deep="
if defined ko_split set "ko_deep= -r"
"%ko_here%cutter.exe" cut -c %ko_capacity%%ko_deep%
if errorlevel 1 exit /b 1
"%ko_here%dirscan.exe" %ko_excluded%
if errorlevel 1 exit /b 1
:weigh
if not defined ko_layout set "ko_layout=iso"
"%ko_here%weigher.exe" -fs "%ko_layout%"%ko_weigher_args%
if errorlevel 1 exit /b 1
rem The layout the sizes hold for, whole or not at all.
if not exist .discdeal\nul mkdir .discdeal
>.discdeal\layout.discdeal-tmp echo %ko_layout%
move /y .discdeal\layout.discdeal-tmp .discdeal\layout >nul
if errorlevel 1 exit /b 1
rem weigher sized each name in its widest form: no charset is recorded.
type nul >.discdeal\charset.discdeal-tmp
move /y .discdeal\charset.discdeal-tmp .discdeal\charset >nul
if errorlevel 1 exit /b 1
:run_deal
if defined ko_own goto deal_gathered
"%ko_here%deal.exe" %*
if errorlevel 1 exit /b 1
goto scripts
:deal_gathered
"%ko_here%deal.exe"%ko_deal_args%%ko_deal_last%
if errorlevel 1 exit /b 1
:scripts
"%ko_here%movegen.exe"
if errorlevel 1 exit /b 1
exit /b 0
:usage
echo usage: all.bat [--fs iso^|udf^|any^|bytes] [--catalog] [--split] [--cut] [--exclude PATTERN]... [--keep-clutter] [deal's options...] 1>&2
exit /b 2
:unknown_layout
echo all.bat: unknown layout "%ko_layout%" 1>&2
"%ko_here%weigher.exe" --help 1>&2
exit /b 2
:help
echo usage: all.bat [--fs iso^|udf^|any^|bytes] [--catalog] [--split] [--cut] [--exclude PATTERN]... [--keep-clutter] [deal's options...]
echo Lists, weighs and packs the entries of the current folder onto discs and writes
echo b.bat (move) and b2.bat (undo). Run b.bat afterwards. deal's options:
"%ko_here%deal.exe" --help
exit /b 0
:version
echo all.bat (discdeal) @PROJECT_VERSION@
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

rem The room "catalog room" keeps free on each disc for the catalog and SHA256SUMS, and the
rem capacity left (cmd's own sums stop at 31 bits): ko_room stays empty when it fails.
:catalog_room
set "ko_room="
for /f "tokens=1,2" %%a in ('call "%ko_here%catalog.exe" room --capacity %ko_capacity%') do (
  set "ko_room=%%a"
  set "ko_capacity=%%b"
)
if not defined ko_room exit /b 0
echo all.bat: %ko_room% bytes kept free on each disc for the catalog and SHA256SUMS 1>&2
exit /b 0
