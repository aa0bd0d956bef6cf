# Writes a help2man include file with a COMMANDS section: the --help of each subcommand that
# PROGRAM's --help lists, so that the man page holds every option of every command.
# cmake -DPROGRAM=path -DOUTPUT=file -P ManCommands.cmake
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCH "\nSubcommands:\n(.*)" listed "${help}")
string(REGEX MATCHALL "\n  [a-z][a-z0-9-]*" names "\n${CMAKE_MATCH_1}")
get_filename_component(program_name ${PROGRAM} NAME)
set(text "[COMMANDS]\n")
foreach(name IN LISTS names)
    string(STRIP "${name}" name)
    execute_process(COMMAND ${PROGRAM} ${name} --help OUTPUT_VARIABLE command_help
                    COMMAND_ERROR_IS_FATAL ANY)
    string(REPLACE "${PROGRAM}" "${program_name}" command_help "${command_help}")
    # Plain text for roff: backslashes escaped, no line read as a request.
    string(REPLACE "\\" "\\e" command_help "${command_help}")
    string(REGEX REPLACE "\n([.'])" "\n\\\\&\\1" command_help "\n${command_help}")
    string(APPEND text ".SS ${name}\n.nf${command_help}\n.fi\n")
endforeach()
file(WRITE ${OUTPUT} "${text}")
