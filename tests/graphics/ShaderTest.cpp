// Every shader file compiles and every shader set links on the real driver;
// the include expansion behaves.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/Paths.h"
#include "platform/gl/GlShader.h"
#include "tests/support/GpuWindow.h"

namespace {

// Takes shader text from disk through include expansion, per-stage compilation and pair linking,
// and checks the result of each step. The suites that compile or link first ask for the shared
// window and skip when there is none, since those calls need a live GL context. The include and
// stage-name tests are plain tests because they handle just text and enum values. Failures come
// back as an empty source or a zero handle plus a log string, which the assertions print.
class ShaderFiles : public ::testing::Test {
protected:
  void SetUp() override {
    if (!testsupport::SharedWindow()) GTEST_SKIP() << "no GL 4.5 context";
  }
};

TEST_F(ShaderFiles, EveryStageCompilesOnTheDriver) {
  const auto folder = platform::ResolveContentPath("Assets/Shaders");
  ASSERT_TRUE(folder);
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(*folder)) {
    const std::string ext = entry.path().extension().string();
    // The extension picks the stage. Anything else, such as a .glsl include, gives 0 and is
    // skipped, because an include is not a complete stage by itself.
    const GLenum stage = ext == ".vert"   ? GL_VERTEX_SHADER
                         : ext == ".frag" ? GL_FRAGMENT_SHADER
                         : ext == ".geom" ? GL_GEOMETRY_SHADER
                         : ext == ".comp" ? GL_COMPUTE_SHADER
                                          : 0;
    if (!stage) continue;
    ++count;
    std::string log;
    const auto source = platform::gl::LoadShaderSource(entry.path(), &log);
    // This has to be an ASSERT because the source is dereferenced next. The compile check below is
    // an EXPECT, so one run reports every stage that fails to compile.
    ASSERT_TRUE(source) << log;
    const GLuint shader = platform::gl::CompileShader(stage, *source, entry.path().filename().string(), &log);
    EXPECT_NE(shader, 0u) << entry.path() << ":\n" << log;
    // GL ignores a zero name here, so a failed compile needs no guard.
    glDeleteShader(shader);
  }
  // Without this floor, an empty or wrong folder would pass with nothing compiled.
  EXPECT_GE(count, 8);
}

TEST_F(ShaderFiles, FailuresComeBackWithTheDriversLog) {
  std::string log;
  EXPECT_EQ(platform::gl::CompileShader(GL_FRAGMENT_SHADER, "#version 450\nvoid main() { nope; }\n", "bad", &log), 0u);
  // The undeclared name has to show up in the log, which ties the text to this very source.
  EXPECT_NE(log.find("nope"), std::string::npos) << log;
  GpuAssets gpu;
  EXPECT_EQ(gpu.LoadShaderStage("Assets/Shaders/Missing.vert", "Vertex", &log), 0u);
  // The exact match also shows that the log is replaced, not appended to: it still held the
  // compile error from above.
  EXPECT_EQ(log, "no such file");
  EXPECT_EQ(gpu.LoadShaderStage("Assets/Shaders/Default.vert", "Hull", &log), 0u);
  // A program without a vertex stage's outputs for the fragment inputs fails to link.
  const GLuint vs = gpu.LoadShaderStage("Assets/Shaders/Depth.vert", "Vertex", &log);
  const GLuint ps = gpu.LoadShaderStage("Assets/Shaders/Default.frag", "Pixel", &log);
  // Both stages must compile first, or the zero from LinkProgram would say nothing about
  // mismatched interfaces.
  ASSERT_TRUE(vs && ps);
  EXPECT_EQ(platform::gl::LinkProgram({vs, ps}, "mismatch", &log), 0u);
  EXPECT_FALSE(log.empty());
  gpu.ReleaseAll();
}

struct SetCase {
  const char* vertex;
  const char* pixel;
};

class ShaderSets : public ::testing::TestWithParam<SetCase> {
protected:
  void SetUp() override {
    if (!testsupport::SharedWindow()) GTEST_SKIP() << "no GL 4.5 context";
  }
};

TEST_P(ShaderSets, Link) {
  GpuAssets gpu;
  std::string log;
  const GLuint vs = gpu.LoadShaderStage(std::string("Assets/Shaders/") + GetParam().vertex, "Vertex", &log);
  ASSERT_NE(vs, 0u) << log;
  const GLuint ps = gpu.LoadShaderStage(std::string("Assets/Shaders/") + GetParam().pixel, "Pixel", &log);
  ASSERT_NE(ps, 0u) << log;
  const GLuint program = platform::gl::LinkProgram({vs, ps}, "set", &log);
  EXPECT_NE(program, 0u) << log;
  // The shaders belong to gpu and are released separately; deleting the program does not delete
  // them.
  glDeleteProgram(program);
  gpu.ReleaseAll();
}

INSTANTIATE_TEST_SUITE_P(GameSets, ShaderSets,
                         ::testing::Values(SetCase{"Default.vert", "Default.frag"},
                                           SetCase{"Default.vert", "DefaultPlain.frag"},
                                           SetCase{"Default.vert", "AlwaysLit.frag"},
                                           SetCase{"Default.vert", "Wireframe.frag"},
                                           SetCase{"ScreenSpace.vert", "ScreenSpace.frag"}),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores in parameter
                           // names, so the dots are replaced: the first pair becomes
                           // Default_vert_Default_frag. Names must also be unique, so a pair may
                           // be listed just once.
                           std::string name = std::string(info.param.vertex) + "_" + info.param.pixel;
                           for (char& c : name)
                             if (c == '.') c = '_';
                           return name;
                         });

TEST(ShaderSource, IncludesExpandOnceAndMissingOnesFail) {
  const auto dir = std::filesystem::temp_directory_path() / "kestrova_shader_include_test";
  std::filesystem::create_directories(dir);
  // Each temporary stream closes at the end of its statement, so the files are complete before the
  // loader reads them.
  std::ofstream(dir / "A.glsl") << "#include \"B.glsl\"\nfloat a;\n";
  std::ofstream(dir / "B.glsl") << "float b;\n";
  std::ofstream(dir / "Main.vert") << "#version 450\n#extension GL_GOOGLE_include_directive : require\n"
                                      "#include \"A.glsl\"\n#include \"B.glsl\"\nvoid main() {}\n";
  std::ofstream(dir / "Broken.vert") << "#include \"Missing.glsl\"\n";
  std::string error;
  const auto source = platform::gl::LoadShaderSource(dir / "Main.vert", &error);
  ASSERT_TRUE(source) << error;
  // The #extension line leaves an empty line behind. A.glsl pulls in B.glsl first, so b precedes
  // a, and the later direct include of B.glsl adds nothing, not even a blank line.
  EXPECT_EQ(*source, "#version 450\n\nfloat b;\nfloat a;\nvoid main() {}\n");
  EXPECT_FALSE(platform::gl::LoadShaderSource(dir / "Broken.vert", &error));
  EXPECT_NE(error.find("Missing.glsl"), std::string::npos);
  std::filesystem::remove_all(dir);
}

TEST(ShaderSource, StageTypes) {
  EXPECT_EQ(platform::gl::ShaderStageFromType("Vertex"), GLenum(GL_VERTEX_SHADER));
  EXPECT_EQ(platform::gl::ShaderStageFromType("Pixel"), GLenum(GL_FRAGMENT_SHADER));
  EXPECT_EQ(platform::gl::ShaderStageFromType("Geometry"), GLenum(GL_GEOMETRY_SHADER));
  EXPECT_EQ(platform::gl::ShaderStageFromType("Compute"), GLenum(GL_COMPUTE_SHADER));
  EXPECT_EQ(platform::gl::ShaderStageFromType("Hull"), 0u);
}

}  // namespace
