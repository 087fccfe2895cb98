// The vertex-shader assembler: reads vs.1.1 assembly text, checks it (opcodes, registers,
// write masks and swizzles, the constant registers the program uploads) and turns it into
// the GLSL that the graphics device compiles. Errors name the file and the line.
#pragma once
#include <cstdint>
#include <string>

struct AssembledShader {
  std::string glsl;
  uint32_t constantCount = 0;   // constant registers the program reads from the device
};

// maxConstants: registers c0 .. c(maxConstants - 1) are uploaded by the program for this
// shader; reading any other (that the file does not define itself with def) is an error.
bool AssembleVertexShader(const std::string& fileName, const std::string& source, uint32_t maxConstants,
                          AssembledShader* out, std::string* error);

// Reads the file (a game path) and assembles it; a missing file is an error too.
bool AssembleVertexShaderFile(const char* gamePath, uint32_t maxConstants, AssembledShader* out, std::string* error);
