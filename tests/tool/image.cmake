# vornel-tool image IN OUT.pam decodes an image, prints its format line and writes RGBA PAM;
# a file it cannot decode gives the coded error and exit code 1.
file(MAKE_DIRECTORY "${WORK_DIR}")
set(ppm "${WORK_DIR}/two.ppm")
file(WRITE "${ppm}" "P3\n2 1\n255\n255 0 0  0 0 255\n")
set(pam "${WORK_DIR}/two.pam")

execute_process(COMMAND "${TOOL}" image "${ppm}" "${pam}" OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "2x1 32 alpha=0 dpi=0,0\n")
  message(FATAL_ERROR "ppm: rc=${rc} out='${out}'")
endif()
file(READ "${pam}" pixels HEX)
string(HEX "P7\nWIDTH 2\nHEIGHT 1\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n" header)
if(NOT pixels STREQUAL "${header}ff0000ff0000ffff")
  message(FATAL_ERROR "pam: ${pixels}")
endif()

set(bad "${WORK_DIR}/bad.pgm")
file(WRITE "${bad}" "P5 4 4 255\nab")
execute_process(COMMAND "${TOOL}" image "${bad}" "${WORK_DIR}/bad.pam" ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 1 OR NOT err STREQUAL "error 11: ${bad}:\nEnd of file reached while decoding.\n")
  message(FATAL_ERROR "truncated: rc=${rc} err='${err}'")
endif()

execute_process(COMMAND "${TOOL}" image "${WORK_DIR}/none.bmp" "${WORK_DIR}/none.pam" ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 1 OR NOT err STREQUAL "error 4: Decoder error: Opening ${WORK_DIR}/none.bmp failed\n")
  message(FATAL_ERROR "missing: rc=${rc} err='${err}'")
endif()

file(WRITE "${WORK_DIR}/text.txt" "hello")
execute_process(COMMAND "${TOOL}" image "${WORK_DIR}/text.txt" "${WORK_DIR}/text.pam" ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 1 OR NOT err STREQUAL "error 8: ${WORK_DIR}/text.txt:\nDecoder error: Unknown file type.\n")
  message(FATAL_ERROR "unknown: rc=${rc} err='${err}'")
endif()

# Every format goes through the format detection: a PNG and a metafile of the shared corpus
# (left out without the corpus, unless the run requires it: VORNEL_REQUIRE_CORPUS, as CI sets).
if(NOT EXISTS "${CORPUS_DIR}/images/pngsuite/basn2c08.png" AND NOT "$ENV{VORNEL_REQUIRE_CORPUS}" MATCHES "^0?$")
  message(FATAL_ERROR "the corpus is missing: no ${CORPUS_DIR}/images/pngsuite/basn2c08.png (VORNEL_REQUIRE_CORPUS)")
endif()
if(EXISTS "${CORPUS_DIR}/images/pngsuite/basn2c08.png")
  execute_process(COMMAND "${TOOL}" image "${CORPUS_DIR}/images/pngsuite/basn2c08.png" "${WORK_DIR}/png.pam"
                  OUTPUT_VARIABLE out RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR NOT out STREQUAL "32x32 32 alpha=0 dpi=0,0\n")
    message(FATAL_ERROR "png: rc=${rc} out='${out}'")
  endif()
  execute_process(COMMAND "${TOOL}" image "${CORPUS_DIR}/images/various/drawing.wmf" "${WORK_DIR}/wmf.pam"
                  OUTPUT_VARIABLE out RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR NOT out STREQUAL "109x109 32 alpha=1 dpi=0,0\n")
    message(FATAL_ERROR "wmf: rc=${rc} out='${out}'")
  endif()
endif()

# A blank page of 8192 x 8192 pixels packed to 128 KB (a PackBits TIFF of one bit): it decodes
# within its bound, but as PAM it would take 256 MB, more than a file of its size may write.
find_program(PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
set(packbits [=[
import struct, sys
side = 8192
row = bytes([0x81, 0]) * (side // 8 // 128)
data = row * side
entries = [(256, 4, side), (257, 4, side), (258, 3, 1), (259, 3, 32773), (262, 3, 1), (273, 4, 8),
           (277, 3, 1), (278, 4, side), (279, 4, len(data))]
ifd = struct.pack('<H', len(entries))
for tag, kind, value in entries:
    ifd += struct.pack('<HHIHH', tag, kind, 1, value, 0) if kind == 3 else struct.pack('<HHII', tag, kind, 1, value)
open(sys.argv[1], 'wb').write(b'II*\0' + struct.pack('<I', 8 + len(data)) + data + ifd + b'\0\0\0\0')
]=])
execute_process(COMMAND "${PYTHON}" -c "${packbits}" "${WORK_DIR}/page.tif" RESULT_VARIABLE rc)
execute_process(COMMAND "${TOOL}" image "${WORK_DIR}/page.tif" "${WORK_DIR}/page.pam" OUTPUT_VARIABLE out
                ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 1 OR EXISTS "${WORK_DIR}/page.pam" OR NOT out STREQUAL "8192x8192 1 alpha=0 dpi=0,0\n" OR NOT err STREQUAL
   "cannot write ${WORK_DIR}/page.pam: the picture of 8192 x 8192 pixels takes 256 MB as PAM, more than the 72 MB a file of its size may write; --scale or --region write a part of it\n")
  message(FATAL_ERROR "a page beyond what may be written: rc=${rc} out='${out}' err='${err}'")
endif()
