# Turns the --help text of rasterbok-cli into its manual page, so the two never disagree.
# cmake -DTOOL=<rasterbok-cli> -DOUTPUT=<rasterbok-cli.1> -DVERSION=<0.1> -P help_to_man.cmake
execute_process(COMMAND "${TOOL}" --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${TOOL} --help failed (${status})")
endif()
execute_process(COMMAND "${TOOL}" --version OUTPUT_VARIABLE version_line RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${TOOL} --version failed (${status})")
endif()
string(REPLACE "-" "\\-" version_line "${version_line}")
# troff: a backslash is written \e, and a line must not start with a control character.
string(REPLACE "\\" "\\e" help "${help}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
string(REPLACE "-" "\\-" help "${help}")
file(WRITE "${OUTPUT}"
  ".TH RASTERBOK-CLI 1 \"December 2026\" \"rasterbok ${VERSION}\" \"User Commands\"\n"
  ".SH NAME\n"
  "rasterbok\\-cli \\- game master of duplicate play of the Dutch crossword tile game, without the window\n"
  ".SH SYNOPSIS\n"
  ".B rasterbok\\-cli\n"
  ".I OPDRACHT\n"
  ".RI [ ARGUMENTEN ]\n"
  ".RI [ OPTIES ]\n"
  ".SH DESCRIPTION\n"
  "The text of\n"
  ".BR \"rasterbok\\-cli \\-\\-help\" :\n"
  ".PP\n"
  ".nf\n"
  "${help}"
  ".fi\n"
  ".SH VERSION\n"
  "${version_line}"
  ".SH \"SEE ALSO\"\n"
  ".BR rasterbok (6),\n"
  ".BR mktrie (1)\n")
