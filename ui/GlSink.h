#pragma once
// Where the 3-D drawing primitives send their geometry: immediate-mode blocks
// (begin, normals, vertices, end), materials and model-view matrix steps.
// By default every call goes to the OpenGL context that is current on the
// calling thread; a scene therefore draws into whatever context its view (or
// a test) made current. A thread can put a sink of its own in place of
// OpenGL for a while (ScopedGlSink), which is how the geometry that a
// primitive sends is captured without a window.

namespace krv::gl {

// OpenGL's values of the enums used by the primitives, so callers need not
// include the GL headers.
inline constexpr unsigned kPolygon = 0x0009;    // GL_POLYGON
inline constexpr unsigned kQuads = 0x0007;      // GL_QUADS
inline constexpr unsigned kQuadStrip = 0x0008;  // GL_QUAD_STRIP
inline constexpr unsigned kTriangles = 0x0004;  // GL_TRIANGLES
inline constexpr unsigned kLineLoop = 0x0002;   // GL_LINE_LOOP
inline constexpr unsigned kLineStrip = 0x0003;  // GL_LINE_STRIP

class GlSink {
public:
    virtual ~GlSink() = default;
    virtual void Begin(unsigned mode) = 0;
    virtual void End() = 0;
    virtual void Normal(double x, double y, double z) = 0;
    // The primitives pass single-precision vertices unless a caller needs doubles;
    // the flag says which, so a capture can check the rounding.
    virtual void Vertex(double x, double y, double z, bool doublePrecision) = 0;
    // The current colour (lines and markers, drawn without lighting).
    virtual void Color(float r, float g, float b, float a) = 0;
    // Ambient, diffuse and specular of front and back faces (RGBA each).
    virtual void Material(const float ambient[4], const float diffuse[4], const float specular[4]) = 0;
    virtual void PushMatrix() = 0;
    virtual void PopMatrix() = 0;
    virtual void Translate(double x, double y, double z) = 0;
    virtual void Rotate(double degrees, double x, double y, double z) = 0;
    // Picking and state steps of the views; a capture may ignore them.
    virtual void LoadName(unsigned name) { (void)name; }
    virtual void Lighting(bool on) { (void)on; }
    virtual void ClearDepth() {}
    // Back-face culling on or off.
    virtual void CullFaces(bool on) { (void)on; }
    // Depth-buffer writes on or off (translucent bodies drawn last leave what
    // lies behind them visible).
    virtual void DepthWrites(bool on) { (void)on; }
};

// The sink of the calling thread: the one put in place, else OpenGL.
GlSink& Sink();

// Puts a sink in place for the calling thread while it lives (nesting allowed).
class ScopedGlSink {
public:
    explicit ScopedGlSink(GlSink& sink);
    ~ScopedGlSink();
    ScopedGlSink(const ScopedGlSink&) = delete;
    ScopedGlSink& operator=(const ScopedGlSink&) = delete;

private:
    GlSink* m_previous;
};

// Shorthands for the primitives.
inline void Begin(unsigned mode)
{
    Sink().Begin(mode);
}
inline void End()
{
    Sink().End();
}
inline void Normal(double x, double y, double z)
{
    Sink().Normal(x, y, z);
}
inline void Vertexf(double x, double y, double z)
{
    Sink().Vertex(x, y, z, false);
}
inline void Vertexd(double x, double y, double z)
{
    Sink().Vertex(x, y, z, true);
}
inline void Color(float r, float g, float b, float a)
{
    Sink().Color(r, g, b, a);
}

}  // namespace krv::gl
