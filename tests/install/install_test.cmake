# Run by ctest with cmake -P, one STEP at a time:
#   package  installs the build tree BUILD_DIR into a prefix whose path holds a space;
#   example  builds the examples against it (examples/convert also through pkg-config) from a
#            folder outside the tree, runs them on fixtures and checks their PDFs with poppler's
#            tools;
#   headers  compiles every installed header on its own;
#   guide    compiles the C++ snippets of docs/api.md as printed.
cmake_minimum_required(VERSION 3.25)

set(prefix "${WORK_DIR}/installed prefix")
set(data "${SOURCE_DIR}/tests/data")

# Runs a command; stops the test with its output unless it succeeds.
function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}\n${err}")
  endif()
endfunction()

# Configures and builds a project against the installed package.
function(build_against source binary)
  set(launcher "")
  if(LAUNCHER)
    set(launcher "-DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER}")
  endif()
  run("configuring ${source}" "${CMAKE_COMMAND}" -S "${source}" -B "${binary}" -G "${GENERATOR}"
      "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}" "-DCMAKE_CXX_COMPILER=${CXX}" ${launcher}
      "-DCMAKE_PREFIX_PATH=${prefix}" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF)
  run("building ${source}" "${CMAKE_COMMAND}" --build "${binary}" -j2)
endfunction()

# Converts IN to OUT with the example program and checks that the PDF holds TEXT.
function(convert_to_pdf program in out text)
  run("converting ${in}" "${CMAKE_COMMAND}" -E env "FONTCONFIG_FILE=${prefix}/share/quarn/fonts.conf"
      "${program}" "${in}" "${out}")
  check_pdf("${out}" "${text}")
endfunction()

function(check_pdf pdf text)
  if(NOT PDFINFO)
    file(READ "${pdf}" head LIMIT 5)
    if(NOT head STREQUAL "%PDF-")
      message(FATAL_ERROR "${pdf} is not a PDF file")
    endif()
    return()
  endif()
  execute_process(COMMAND "${PDFINFO}" "${pdf}" RESULT_VARIABLE rc OUTPUT_VARIABLE info ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT info MATCHES "Pages: +[1-9]")
    message(FATAL_ERROR "pdfinfo does not accept ${pdf} (${rc}):\n${info}\n${err}")
  endif()
  get_filename_component(bin "${PDFINFO}" DIRECTORY)
  find_program(PDFTOTEXT pdftotext HINTS "${bin}")
  if(PDFTOTEXT)
    execute_process(COMMAND "${PDFTOTEXT}" "${pdf}" - OUTPUT_VARIABLE words RESULT_VARIABLE rc)
    string(FIND "${words}" "${text}" at)
    if(NOT rc EQUAL 0 OR at EQUAL -1)
      message(FATAL_ERROR "${pdf} does not show \"${text}\":\n${words}")
    endif()
  endif()
endfunction()

if(STEP STREQUAL "package")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
# The install, as a user runs it.
run("installing" "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}")
foreach(f lib/cmake/Quarn/QuarnConfig.cmake lib/cmake/Quarn/QuarnConfigVersion.cmake lib/pkgconfig/quarn.pc
          include/quarn/startup/startup.h include/quarn/editor/log_editor.h share/quarn/fonts.conf)
  if(NOT EXISTS "${prefix}/${f}")
    message(FATAL_ERROR "the install lacks ${f}")
  endif()
endforeach()
file(GLOB_RECURSE private RELATIVE "${prefix}/include/quarn" "${prefix}/include/quarn/schema/*"
     "${prefix}/include/quarn/*_internal.h")
if(private)
  message(FATAL_ERROR "private headers were installed: ${private}")
endif()

return()
endif()

if(STEP STREQUAL "headers")
  build_against("${SOURCE_DIR}/tests/install/headers" "${WORK_DIR}/header check")
  return()
endif()

# The C++ snippets of the library's guide, exactly as printed, compiled against the install.
if(STEP STREQUAL "guide")
  set(launcher "")
  if(LAUNCHER)
    set(launcher "-DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER}")
  endif()
  run("configuring the guide's snippets" "${CMAKE_COMMAND}" -S "${SOURCE_DIR}/tests/install/guide"
      -B "${WORK_DIR}/guide check" -G "${GENERATOR}" "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}"
      "-DCMAKE_CXX_COMPILER=${CXX}" ${launcher} "-DCMAKE_PREFIX_PATH=${prefix}"
      -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF "-DGUIDE=${SOURCE_DIR}/docs/api.md")
  run("building the guide's snippets" "${CMAKE_COMMAND}" --build "${WORK_DIR}/guide check" -j2)
  return()
endif()

# The example against the CMake package.
set(example "${WORK_DIR}/convert build")
build_against("${SOURCE_DIR}/examples/convert" "${example}")
convert_to_pdf("${example}/convert" "${data}/rtf/simple_table.libreoffice.rtf" "${WORK_DIR}/table.pdf" "alpha")
convert_to_pdf("${example}/convert" "${data}/docx/pandoc_headings_lists_notes_links_table.docx"
               "${WORK_DIR}/docx.pdf" "First heading")

# The guide's editing example: a password-protected package in, commands applied, DOCX, PDF and a
# page picture out.
set(edit "${WORK_DIR}/edit build")
build_against("${SOURCE_DIR}/examples/edit" "${edit}")
set(edited "${WORK_DIR}/edited")
file(MAKE_DIRECTORY "${edited}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E env "FONTCONFIG_FILE=${prefix}/share/quarn/fonts.conf"
                        "${edit}/edit" "${data}/docx/crypto/officecrypto_standard_aes128.docx" "${edited}"
                        "${data}/html/red_square.png" --password Quarn-secret
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "first paragraph: Edited by the Quarn library example\n"
   OR NOT out MATCHES "replaced: 1\n" OR NOT out MATCHES "pages: [1-9]")
  message(FATAL_ERROR "the edit example failed (${rc}):\n${out}\n${err}")
endif()
check_pdf("${edited}/edited.pdf" "Edited by the Quarn library example")
check_pdf("${edited}/edited.pdf" "(tracked)")
# The saved DOCX reads back through the converter example.
convert_to_pdf("${example}/convert" "${edited}/edited.docx" "${WORK_DIR}/edited-again.pdf" "(tracked)")
if(NOT EXISTS "${edited}/page-0001.png")
  message(FATAL_ERROR "the edit example wrote no page picture")
endif()
execute_process(COMMAND "${edit}/edit" "${data}/docx/crypto/officecrypto_standard_aes128.docx" "${edited}"
                        --password wrong RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 1 OR NOT err MATCHES "^edit: Wrong password")
  message(FATAL_ERROR "a wrong password gave (${rc}): ${err}")
endif()
execute_process(COMMAND "${example}/convert" "${data}/docx/crypto/officecrypto_standard_aes128.docx"
                        "${WORK_DIR}/x.pdf" RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 1 OR NOT err MATCHES "^convert: Missing password")
  message(FATAL_ERROR "a protected package without its password gave (${rc}): ${err}")
endif()

# The guide's report example: a template filled from an in-memory data set, and a formula.
set(report "${WORK_DIR}/report build")
build_against("${SOURCE_DIR}/examples/report" "${report}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E env "FONTCONFIG_FILE=${prefix}/share/quarn/fonts.conf"
                        "${report}/report" "${data}/report/orders_grouped_with_item_table.docx"
                        "${WORK_DIR}/report.pdf"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "average: 80.92\n" OR out MATCHES "report: ")
  message(FATAL_ERROR "the report example failed (${rc}):\n${out}\n${err}")
endif()
check_pdf("${WORK_DIR}/report.pdf" "Edsger")

# Errors come back as a message and a non-zero exit, never as a crash.
foreach(case "missing.rtf;${WORK_DIR}/x.pdf;Cannot open" "${data}/rtf/simple_table.libreoffice.rtf;${WORK_DIR}/x.unknown;write"
        "${data}/rtf/simple_table.libreoffice.rtf;${WORK_DIR}/no such folder/x.pdf;.")
  list(GET case 0 in)
  list(GET case 1 out)
  list(GET case 2 expected)
  execute_process(COMMAND "${example}/convert" "${in}" "${out}" RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 1 OR NOT err MATCHES "^convert: .*${expected}")
    message(FATAL_ERROR "convert ${in} ${out}: expected exit 1 and a message with \"${expected}\", got ${rc}: ${err}")
  endif()
endforeach()

# The same example through pkg-config; the prefix's space must survive the flags.
if(PKG_CONFIG)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env "PKG_CONFIG_PATH=${prefix}/lib/pkgconfig"
                          "${PKG_CONFIG}" --cflags --libs quarn
                  RESULT_VARIABLE rc OUTPUT_VARIABLE flags ERROR_VARIABLE err OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "pkg-config --cflags --libs quarn failed: ${err}")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  run("building with pkg-config" "${CXX}" -std=c++20 "${SOURCE_DIR}/examples/convert/main.cpp" -o
      "${WORK_DIR}/convert pc" ${flags})
  convert_to_pdf("${WORK_DIR}/convert pc" "${data}/html/doctype_html5.html" "${WORK_DIR}/html.pdf" "italic")
endif()

# Without Quarn in the prefix, configuring stops with CMake's own message, not a link error later.
set(empty_prefix "${WORK_DIR}/no quarn here")
file(MAKE_DIRECTORY "${empty_prefix}")
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}/examples/convert" -B "${WORK_DIR}/without"
                        -G "${GENERATOR}" "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}" "-DCMAKE_CXX_COMPILER=${CXX}"
                        "-DCMAKE_PREFIX_PATH=${empty_prefix}" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "Could not find a package configuration file")
  message(FATAL_ERROR "configuring without Quarn gave (${rc}):\n${out}\n${err}")
endif()
