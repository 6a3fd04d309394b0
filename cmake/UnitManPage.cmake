# Writes the man page of unitsim (OUT) from the help texts of the program (UNITSIM), and OUT.gz as
# it is installed (gzip -9n: no name or time stamp in it, so every build makes the same bytes): cmake -P.
function(help command out)
  execute_process(COMMAND ${UNITSIM} help ${command} OUTPUT_VARIABLE text RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${UNITSIM} help ${command} failed")
  endif()
  # roff: a backslash is written \e, and a line may not begin with a dot or an apostrophe.
  string(REPLACE "\\" "\\e" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

help("" overview)
set(page ".TH UNITSIM 1 \"\" \"unitsim ${VERSION}\" \"User Commands\"\n")
string(APPEND page ".SH NAME\nunitsim \\- the simulated unit with the camera viewer Backeye and the keyboard Digipad\n")
string(APPEND page ".SH SYNOPSIS\n.nf\n${overview}.fi\n")
foreach(command demo run check interactive soak send junit-merge statements)
  help(${command} text)
  string(TOUPPER "${command}" title)
  string(APPEND page ".SH ${title}\n.nf\n${text}.fi\n")
endforeach()
# The guide and the language as the package installs them (share/doc/unitsim), and in the sources.
string(APPEND page ".SH SEE ALSO\n.BR unitrc (1)\n.PP\nThe guide to unitsim and the description of the scenario language: "
       "unitsim.md and scenarios.md in /usr/share/doc/unitsim (docs/ of the sources).\n")
file(WRITE ${OUT}.part "${page}")
file(RENAME ${OUT}.part ${OUT})
execute_process(COMMAND gzip -9n -c ${OUT} OUTPUT_FILE ${OUT}.gz.part RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "gzip -9n ${OUT} failed")
endif()
file(RENAME ${OUT}.gz.part ${OUT}.gz)
