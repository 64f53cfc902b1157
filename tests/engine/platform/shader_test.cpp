/*
 * Checks the GL shader programs in two ways: as generated text, which needs no context, and by
 * building each one in a real desktop or ES context. The build tests skip when no such context can
 * be made.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <string>

#include "engine/render/gl/shaders.h"
#include "tests/engine/platform/xvfb.h"

using namespace engine::gl;

namespace {

// A hidden window with a context of the asked-for API, or a reason why there is none.
struct Context {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    std::string why;

    // Stops at the first failure with gl still null and the reason in why, so callers test gl
    // before they use the context.
    explicit Context(bool gles) {
        if (!korvalin_test::Display::ensure()) {
            why = "no display and no Xvfb";
            return;
        }
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            why = SDL_GetError();
            return;
        }
        // SDL keeps these attributes between windows, so they are reset first, and they have to be
        // set before the window is created.
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
        window = SDL_CreateWindow("shaders", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window) {
            why = SDL_GetError();
            return;
        }
        gl = SDL_GL_CreateContext(window);
        if (!gl) why = SDL_GetError();
    }
    ~Context() {
        if (gl) SDL_GL_DeleteContext(gl);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

// Needs a current context of the same API as the flag. Failures don't stop the loop, so one run
// shows the log of each broken program.
void compileAll(bool gles) {
    for (const auto& p : shaderPrograms()) {
        std::string error;
        unsigned id = buildProgram(p, gles, &error);
        EXPECT_NE(id, 0u) << (gles ? "ES: " : "desktop: ") << error;
        if (id) glDeleteProgram(id);
    }
}

TEST(Shaders, VersionLineAndPrecisionAreInjected) {
    const auto& lit = shaderProgram("lit.glossy.shadows");
    std::string desktop = shaderText(lit, Stage::Fragment, false);
    std::string es = shaderText(lit, Stage::Fragment, true);
    // rfind with position 0 matches only at the very start, where GLSL wants its version line.
    EXPECT_EQ(desktop.rfind("#version 330 core\n", 0), 0u);
    EXPECT_EQ(es.rfind("#version 300 es\n", 0), 0u);
    EXPECT_NE(es.find("precision highp float;"), std::string::npos);
    EXPECT_NE(es.find("precision highp sampler2DShadow;"), std::string::npos);
    // The variant's switches come before the body, the body is the same for both.
    EXPECT_LT(desktop.find("#define SHADOWS"), desktop.find("void main"));
    EXPECT_EQ(desktop.substr(desktop.find("#line 1")), es.substr(es.find("#line 1")));
    EXPECT_THROW(shaderProgram("no such program"), std::out_of_range);
}

TEST(Shaders, EveryProgramBuildsOnDesktopGl33Core) {
    Context c(false);
    if (!c.gl) GTEST_SKIP() << "no GL 3.3 core context: " << c.why;
    compileAll(false);
}

TEST(Shaders, EveryProgramBuildsOnGles30) {
    Context c(true);
    if (!c.gl) GTEST_SKIP() << "no OpenGL ES 3.0 context: " << c.why;
    // Makes sure the driver really gave an ES context, or the ES texts would be tried on desktop
    // GL.
    ASSERT_TRUE(epoxy_is_desktop_gl() == 0);
    compileAll(true);
}

}  // namespace
