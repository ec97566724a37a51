# Writes a program's man page and bash completion from its own help output, so that neither
# is kept by hand. Run as: cmake -DPROGRAM=... -DNAME=... -DABOUT=... -DKIND=cli|gui
#   -DMAN=out.1 -DCOMPLETION=out -P make_docs.cmake
# A command-line companion gives every command's help with "help --all" and its completion
# script with "--bash-completion"; a desktop program gives its options with "--help".
set(ENV{QT_QPA_PLATFORM} offscreen)
if(KIND STREQUAL "cli")
  set(help_args help --all)
else()
  set(help_args --help)
endif()
execute_process(COMMAND ${PROGRAM} ${help_args} OUTPUT_VARIABLE help RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} ${help_args} failed (${rc})")
endif()
execute_process(COMMAND ${PROGRAM} --version OUTPUT_VARIABLE version RESULT_VARIABLE rc
                OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --version failed (${rc})")
endif()

# troff: backslashes written as \e, lines that begin with a dot or quote made literal.
string(REPLACE "\\" "\\e" body "${help}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" body "${body}")
string(TOUPPER "${NAME}" title)
file(WRITE ${MAN}.new
  ".TH ${title} 1 \"\" \"${version}\" \"Teplix и Gathor\"\n"
  ".SH NAME\n${NAME} \\- ${ABOUT}\n"
  ".SH DESCRIPTION\n.nf\n${body}.fi\n")
file(RENAME ${MAN}.new ${MAN})

if(KIND STREQUAL "cli")
  execute_process(COMMAND ${PROGRAM} --bash-completion OUTPUT_VARIABLE completion
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} --bash-completion failed (${rc})")
  endif()
else()
  string(REGEX MATCHALL "--[a-z][a-z0-9-]*" options "${help}")
  list(REMOVE_DUPLICATES options)
  list(JOIN options " " words)
  string(CONCAT completion "# bash completion for ${NAME}, made from its --help\n"
                "complete -o default -W \"${words}\" ${NAME}\n")
endif()
file(WRITE ${COMPLETION}.new "${completion}")
file(RENAME ${COMPLETION}.new ${COMPLETION})
