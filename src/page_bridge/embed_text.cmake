# Writes a C++ source defining `skarvel::page_bridge::<NAME>` as a std::string_view over the bytes
# of INPUT. Run with: cmake -DINPUT=... -DOUTPUT=... -DNAME=... -P embed_text.cmake
file(READ "${INPUT}" content HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${content}")
file(WRITE "${OUTPUT}"
    "// Generated from ${INPUT}; edit that file instead.\n"
    "#include \"page_bridge/injected_scripts.h\"\n\n"
    "namespace skarvel::page_bridge {\n\n"
    "namespace {\n"
    "constexpr char ${NAME}_bytes[] = {${bytes}};\n"
    "}\n\n"
    "const std::string_view ${NAME}(${NAME}_bytes, sizeof ${NAME}_bytes);\n\n"
    "}\n")
