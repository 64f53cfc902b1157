#pragma once
// The renderer's shaders. Each is written once in the subset that GLSL 3.30 core and GLSL ES 3.00
// share; the version line (and, for ES, the precision defaults) is put in front when a program
// is built, together with the variant's defines.
#include <string>
#include <string_view>
#include <vector>

namespace engine::gl {

enum class Stage { Vertex, Fragment };

struct ShaderProgramSource {
    std::string name;          // e.g. "lit.glossy"
    std::string defines;       // "#define ..." lines of the variant
    std::string_view vertex;
    std::string_view fragment;
};

// Every program the renderer builds, variants included.
const std::vector<ShaderProgramSource>& shaderPrograms();
const ShaderProgramSource& shaderProgram(std::string_view name);

// The full text handed to the compiler.
std::string shaderText(const ShaderProgramSource& p, Stage stage, bool gles);

// Compiles and links one program in the current context; 0 and a message on failure.
unsigned buildProgram(const ShaderProgramSource& p, bool gles, std::string* error);

}  // namespace engine::gl
