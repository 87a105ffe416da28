/*
 * Keeps the drawing calls in memory so that a test can check vertices, normals and the order of
 * matrix calls. Begin opens a new primitive, and each Vertex is appended to the latest one
 * together with the normal set last. Matrix calls are only logged as text, so recorded positions
 * are untransformed. Capture joins a Recorder with the scope that makes it the sink, so it has to
 * exist before the drawing starts.
 */
#pragma once
// A sink that records the geometry the 3-D drawing sends, in place of OpenGL.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/Vektor.h"
#include "ui/GlSink.h"

namespace krv::ui::test {

using krv::gl::GlSink;
using krv::gl::ScopedGlSink;

struct Vtx {
    CVektor p;
    CVektor n;
};

struct Primitive {
    unsigned mode = 0;
    std::vector<Vtx> v;
};

class Recorder : public GlSink {
public:
    std::vector<Primitive> prims;
    std::vector<std::string> matrix;
    int materials = 0;
    int colors = 0;

    void Begin(unsigned mode) override
    {
        prims.push_back({mode, {}});
        open = true;
    }
    void End() override { open = false; }
    void Normal(double x, double y, double z) override { normal = CVektor(x, y, z); }
    void Vertex(double x, double y, double z, bool) override
    {
        // Reports a stray vertex but still stores it in the last primitive, if there is one.
        EXPECT_TRUE(open) << "vertex outside a block";
        if (!prims.empty())
            prims.back().v.push_back({CVektor(x, y, z), normal});
    }
    void Color(float, float, float, float) override { ++colors; }
    void Material(const float*, const float*, const float*) override { ++materials; }
    void PushMatrix() override { matrix.push_back("push"); }
    void PopMatrix() override { matrix.push_back("pop"); }
    void Translate(double x, double y, double z) override
    {
        matrix.push_back("T " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z));
    }
    void Rotate(double a, double x, double y, double z) override
    {
        matrix.push_back("R " + std::to_string(a) + " " + std::to_string(x) + " " + std::to_string(y) + " " +
                         std::to_string(z));
    }

    std::size_t VertexCount() const
    {
        std::size_t n = 0;
        for (const Primitive& p : prims)
            n += p.v.size();
        return n;
    }
    std::vector<Vtx> All() const
    {
        std::vector<Vtx> all;
        for (const Primitive& p : prims)
            all.insert(all.end(), p.v.begin(), p.v.end());
        return all;
    }

private:
    bool open = false;
    // Carried over from vertex to vertex and across blocks, like the current normal in OpenGL.
    CVektor normal;
};

// Records what the body sends while it lives.
struct Capture {
    Recorder rec;
    // Declared after rec so that it is destroyed first, while the recorder still exists.
    ScopedGlSink scope{rec};
};

}  // namespace krv::ui::test
