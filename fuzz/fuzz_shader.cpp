// The vertex-shader sources Data\vstype0..3.nvv: any text is assembled into GLSL or refused
// with a message naming the file, for each constant count the program uploads.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/render_core.h"
#include "platform/shader_assembler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string source(reinterpret_cast<const char*>(data), size);
  for (uint32_t constants : kKindConstantCount) {
    AssembledShader out;
    std::string error;
    const bool ok = AssembleVertexShader("Data\\vstype0.nvv", source, constants, &out, &error);
    // A broken invariant must stop the run: the fuzzer ignores return values.
    if (ok && (out.glsl.empty() || out.constantCount > constants)) __builtin_trap();
    // Nothing of the source reaches the GLSL but what the assembler wrote out itself.
    for (char c : out.glsl)
      if (c != '\n' && (c < 32 || c > 126)) __builtin_trap();
    if (!ok && error.rfind("Data\\vstype0.nvv", 0) != 0) __builtin_trap();
  }
  return 0;
}
