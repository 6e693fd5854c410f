/*
 * Compiles two sources, links them into one program and looks up uniforms by name. build must
 * succeed before a location is asked for, and use must make the program current before a value is
 * set, because glUniform calls act on the current program.
 */
#include "platform/render/gl_shader.h"

#include <vector>

namespace tv {

GlShader::~GlShader() {
    if (program_) glDeleteProgram(program_);
}

namespace {
GLuint compile(GLenum type, const char* source, std::string* error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // One byte more than the reported length, so the text ends in a zero even when the driver
        // reports a length of 0.
        std::vector<char> log(static_cast<size_t>(len) + 1);
        glGetShaderInfoLog(s, len, nullptr, log.data());
        if (error) *error = std::string(type == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

bool GlShader::build(const char* vs, const char* fs, std::string* error) {
    GLuint v = compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return false;
    GLuint f = compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
        glDeleteShader(v);
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, v);
    glAttachShader(program_, f);
    glLinkProgram(program_);
    // The linked program no longer needs the shader objects. GL only marks them here and frees
    // them with the program they are attached to.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(program_, sizeof(log) - 1, nullptr, log);
        if (error) *error = std::string("link: ") + log;
        glDeleteProgram(program_);
        program_ = 0;
        return false;
    }
    return true;
}

// A name the program does not use gives -1, which is cached too; GL silently ignores a value set
// at -1.
GLint GlShader::location(const char* name) {
    auto it = locations_.find(name);
    if (it != locations_.end()) return it->second;
    const GLint loc = glGetUniformLocation(program_, name);
    locations_.emplace(name, loc);
    return loc;
}

}  // namespace tv
