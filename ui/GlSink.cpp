/*
 * Every drawing call goes through Sink(), which hands out the calling thread's own sink if one is
 * in place and otherwise the shared forwarder to OpenGL. The forwarder keeps no state, so a single
 * object serves all threads and each call acts on the context current on its thread. ScopedGlSink
 * swaps the thread's pointer on construction and puts the former one back on destruction.
 */
#include "ui/GlSink.h"

#include <GL/gl.h>

namespace krv::gl {
namespace {

class OpenGlSink final : public GlSink {
public:
    void Begin(unsigned mode) override { glBegin(mode); }
    void End() override { glEnd(); }
    void Normal(double x, double y, double z) override
    {
        glNormal3f(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    }
    void Vertex(double x, double y, double z, bool doublePrecision) override
    {
        // The float path rounds the coordinates before OpenGL sees them; the double path passes
        // them unchanged.
        if (doublePrecision)
            glVertex3d(x, y, z);
        else
            glVertex3f(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    }
    void Color(float r, float g, float b, float a) override { glColor4f(r, g, b, a); }
    void Material(const float ambient[4], const float diffuse[4], const float specular[4]) override
    {
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
    }
    void PushMatrix() override { glPushMatrix(); }
    void PopMatrix() override { glPopMatrix(); }
    void Translate(double x, double y, double z) override { glTranslated(x, y, z); }
    void Rotate(double degrees, double x, double y, double z) override { glRotated(degrees, x, y, z); }
    void LoadName(unsigned name) override { glLoadName(name); }
    void Lighting(bool on) override
    {
        if (on)
            glEnable(GL_LIGHTING);
        else
            glDisable(GL_LIGHTING);
    }
    void ClearDepth() override { glClear(GL_DEPTH_BUFFER_BIT); }
    void CullFaces(bool on) override
    {
        if (on)
            glEnable(GL_CULL_FACE);
        else
            glDisable(GL_CULL_FACE);
    }
    void DepthWrites(bool on) override { glDepthMask(on ? GL_TRUE : GL_FALSE); }
};

OpenGlSink g_openGl;
// Null stands for OpenGL. Being per thread, a replacement does not redirect drawing on other
// threads.
thread_local GlSink* t_sink = nullptr;

}  // namespace

GlSink& Sink()
{
    return t_sink ? *t_sink : g_openGl;
}

ScopedGlSink::ScopedGlSink(GlSink& sink) : m_previous(t_sink)
{
    t_sink = &sink;
}
ScopedGlSink::~ScopedGlSink()
{
    // Nested scopes must end in reverse order, or an outer sink's pointer would be restored too
    // late.
    t_sink = m_previous;
}

}  // namespace krv::gl
