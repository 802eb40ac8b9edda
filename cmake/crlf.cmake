# Copies the text file IN to OUT with every line ending in CR LF, whether
# it ended in LF or in CR LF. Usage: cmake -DIN=<file> -DOUT=<file> -P crlf.cmake
file(READ ${IN} text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUT} "${text}")
