#pragma once
// A linked GLSL program with cached uniform locations.
#include <string>
#include <unordered_map>

#include <epoxy/gl.h>

#include "platform/base/math.h"

namespace tv {

class GlShader {
public:
    GlShader() = default;
    ~GlShader();
    GlShader(const GlShader&) = delete;
    GlShader& operator=(const GlShader&) = delete;

    /// False, with the compiler's message in `error`, when the sources do not build.
    bool build(const char* vertexSource, const char* fragmentSource, std::string* error);
    void use() const { glUseProgram(program_); }
    GLint location(const char* name);
    void set(const char* name, int v) { glUniform1i(location(name), v); }
    void set(const char* name, float v) { glUniform1f(location(name), v); }
    void set(const char* name, const Vec3& v) { glUniform3fv(location(name), 1, &v[0]); }
    void set(const char* name, const Vec4& v) { glUniform4fv(location(name), 1, &v[0]); }
    void set(const char* name, const Mat4& m) { glUniformMatrix4fv(location(name), 1, GL_FALSE, &m[0][0]); }
    void setArray(const char* name, const Vec4* v, int count) { glUniform4fv(location(name), count, &v[0][0]); }

private:
    GLuint program_ = 0;
    std::unordered_map<std::string, GLint> locations_;
};

}  // namespace tv
