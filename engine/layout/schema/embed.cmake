# Writes the schema text into a C++ source as a string constant: cmake -DIN=<fbs> -DOUT=<cpp> -P embed.cmake
file(READ ${IN} _text)
file(WRITE ${OUT}.tmp "// Generated from layout.fbs at build time.\nnamespace engine::layout::detail {\nextern const char kLayoutSchemaText[];\nconst char kLayoutSchemaText[] = R\"NDSCHEMA(${_text})NDSCHEMA\";\n}\n")
file(RENAME ${OUT}.tmp ${OUT})
