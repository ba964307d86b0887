# cmake -DPROGRAM=FILE -DSTRIP=TOOL -DNAME=NAME -DFOLDER=DIR -DEPOCH=SECONDS
#       "-DFILES=FILE;..." -P linux-archive.cmake
#
# FOLDER/NAME.tar.gz: the program, stripped, and FILES in NAME/, with one
# time (SOURCE_DATE_EPOCH or EPOCH), owner and order, so that the same
# sources give the same bytes; renamed into place once whole.
set(stage ${FOLDER}/linux-archive)
file(REMOVE_RECURSE ${stage})
file(MAKE_DIRECTORY ${stage}/${NAME})
file(COPY ${PROGRAM} ${FILES} DESTINATION ${stage}/${NAME})
get_filename_component(program_name ${PROGRAM} NAME)
execute_process(COMMAND ${STRIP} --strip-all --remove-section=.comment ${stage}/${NAME}/${program_name}
  COMMAND_ERROR_IS_FATAL ANY)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(EPOCH $ENV{SOURCE_DATE_EPOCH})
endif()
find_program(TAR tar REQUIRED)
find_program(GZIP gzip REQUIRED)
execute_process(COMMAND ${TAR} --create --format=ustar --sort=name --mtime=@${EPOCH} --owner=0 --group=0
    --numeric-owner --mode=u=rwX,go=rX -C ${stage} --file ${stage}/${NAME}.tar ${NAME}
  COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${GZIP} -9n ${stage}/${NAME}.tar COMMAND_ERROR_IS_FATAL ANY)
file(RENAME ${stage}/${NAME}.tar.gz ${FOLDER}/${NAME}.tar.gz)
file(REMOVE_RECURSE ${stage})
