/*
 * Tests DxfDateiSchreiben, which writes the point lists of a CPolygon to a DXF file, taking the
 * lists whose type bit is in a mask. The fixture gives each test its own temporary folder; lists
 * are appended with Add, the file is written there, and the result is checked against literal
 * text, with CDxfDaten or with ezdxf in a Python process. The expected text is assembled from
 * shared fragments, so a change to the written format must be made there too. The failure test
 * forks a child, because the file size limit it sets applies to a whole process.
 */
#include "foundation/DxfSchreiben.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/DxfDaten.h"
#include "platform/TextFile.h"

namespace fs = std::filesystem;

namespace {

// Two random numbers in the name keep test processes that run at the same time out of each other's
// folders.
fs::path FreshDir()
{
    std::random_device rd;
    fs::path dir = fs::temp_directory_path() / ("krv_dxfwriter_" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(dir);
    return dir;
}

class DxfWriterTest : public ::testing::Test {
protected:
    void SetUp() override { dir_ = FreshDir(); }
    void TearDown() override { fs::remove_all(dir_); }

    // The current list count is used as the index, so each call appends a list and the lists keep
    // the order of the calls.
    static void Add(CPolygon& poly, int type, std::initializer_list<CVektor> pts)
    {
        poly.SetKontur(poly.GetKonturAnzahl(), CVektorArray(pts), type);
    }

    // An unreadable file yields a marker text, so a comparison fails with a readable message
    // instead of throwing.
    static std::string Read(const fs::path& p) { return krv::ReadFileBytes(p).value_or(std::string("<missing>")); }

    fs::path dir_;
};

const char* const kHeader = "  999\nHALVEXO DXF-Export\n  0\nSECTION\n  2\nENTITIES\n";
const char* const kTrailer = "  0\nENDSEC\n  0\nEOF\n";
// The last pair, 70 with value 1, marks the polyline as closed. It is the same for every list,
// even an open one.
const char* const kPolylineHead = "  0\nPOLYLINE\n  6\nCONTINUOUS\n  8\n0\n  62\n0\n  66\n1\n  70\n1\n";

// Takes the coordinates as text, so the expected six decimals are spelled out and don't depend on
// number formatting in the test.
std::string Pt(const char* x, const char* y, const char* z)
{
    return std::string("  10\n") + x + "\n  20\n" + y + "\n  30\n" + z + "\n";
}

const std::string kVertex = "  0\nVERTEX\n  6\nCONTINUOUS\n";
const std::string kSeqend = "  0\nSEQEND\n";

// Runs a command and answers its standard output (empty when it fails to start).
std::string RunCommand(const std::string& cmd, int& status)
{
    std::string out;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) {
        status = -1;
        return out;
    }
    char buf[4096];
    size_t n;
    // Reads to the end of the output before pclose, so the command can't block on a full pipe or
    // lose its reader.
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0)
        out.append(buf, n);
    // This is the raw wait status, not the exit code; it is zero only when the command ended
    // normally with code 0.
    status = pclose(pipe);
    return out;
}

// A Python interpreter that has ezdxf, or empty.
std::string PythonWithEzdxf()
{
    for (const char* py : {"/usr/bin/python3", "python3"}) {
        int status = 0;
        // A missing interpreter and a failed import both give a nonzero status, and the error text
        // is thrown away.
        RunCommand(std::string(py) + " -c \"import ezdxf\" 2>/dev/null", status);
        if (status == 0)
            return py;
    }
    return std::string();
}

}  // namespace

TEST_F(DxfWriterTest, WritesTheExactLines)
{
    CPolygon poly;
    // First and last point are equal, so the list is closed: point 1 goes into the polyline head
    // and only points 2 and 3 become vertices.
    Add(poly, 4, {CVektor(0, 0, 0), CVektor(10, 0, 0), CVektor(0, 0, 0)});
    ASSERT_TRUE(DxfDateiSchreiben(dir_ / "a.dxf", poly, 12));
    const std::string expected = std::string(kHeader) + kPolylineHead + Pt("0.000000", "0.000000", "0.000000") +
                                 kVertex + Pt("10.000000", "0.000000", "0.000000") + kVertex +
                                 Pt("0.000000", "0.000000", "0.000000") + kSeqend + kTrailer;
    EXPECT_EQ(Read(dir_ / "a.dxf"), expected);
}

TEST_F(DxfWriterTest, MaskSelectsTheLists)
{
    struct Case {
        int mask;
        int polylines;
    };
    CPolygon poly;
    Add(poly, 1, {CVektor(1, 1, 0), CVektor(2, 1, 0), CVektor(1, 1, 0)});
    Add(poly, 4, {CVektor(3, 3, 0), CVektor(4, 3, 0), CVektor(3, 3, 0)});
    Add(poly, 8, {CVektor(5, 5, 0), CVektor(6, 5, 0), CVektor(5, 5, 0)});
    // A list is expected when its type shares a bit with the mask: 12 is 4 + 8 and gives two
    // lists, 15 gives all three, 16 matches none.
    for (const Case& c : {Case{12, 2}, Case{1, 1}, Case{0, 0}, Case{16, 0}, Case{15, 3}}) {
        // The same file name is used in every pass, so a later call must also replace the earlier
        // file completely.
        ASSERT_TRUE(DxfDateiSchreiben(dir_ / "m.dxf", poly, c.mask));
        const std::string text = Read(dir_ / "m.dxf");
        size_t count = 0;
        for (size_t pos = text.find("POLYLINE"); pos != std::string::npos; pos = text.find("POLYLINE", pos + 1))
            ++count;
        EXPECT_EQ(count, static_cast<size_t>(c.polylines)) << "mask " << c.mask;
        if (c.mask == 12) {
            // The second and third list, in order.
            EXPECT_EQ(text.find("1.000000"), std::string::npos);
            EXPECT_LT(text.find("3.000000"), text.find("5.000000"));
        }
        // Selecting nothing still counts as success and leaves a valid frame with an empty
        // ENTITIES section.
        if (c.polylines == 0) {
            EXPECT_EQ(text, std::string(kHeader) + kTrailer);
        }
    }
}

TEST_F(DxfWriterTest, OpenSingleAndEmptyLists)
{
    CPolygon poly;
    Add(poly, 4, {CVektor(1, 2, 3), CVektor(4, 5, 6)});  // open: its first point is also a vertex
    // With one point, first and last are the same, so the list counts as closed and gets a head
    // point but no vertex.
    Add(poly, 4, {CVektor(7, 8, 9)});
    // An empty list still produces a polyline, with neither a head point nor vertices.
    Add(poly, 4, {});
    ASSERT_TRUE(DxfDateiSchreiben(dir_ / "o.dxf", poly, 4));
    const std::string expected = std::string(kHeader) + kPolylineHead + Pt("1.000000", "2.000000", "3.000000") +
                                 kVertex + Pt("1.000000", "2.000000", "3.000000") + kVertex +
                                 Pt("4.000000", "5.000000", "6.000000") + kSeqend + kPolylineHead +
                                 Pt("7.000000", "8.000000", "9.000000") + kSeqend + kPolylineHead + kSeqend + kTrailer;
    EXPECT_EQ(Read(dir_ / "o.dxf"), expected);
}

TEST_F(DxfWriterTest, FailureLeavesNoPartialFile)
{
    CPolygon poly;
    Add(poly, 4, {CVektor(0, 0, 0), CVektor(1, 0, 0), CVektor(0, 0, 0)});
    // The folder does not exist.
    EXPECT_FALSE(DxfDateiSchreiben(dir_ / "none" / "x.dxf", poly, 4));
    EXPECT_FALSE(fs::exists(dir_ / "none"));

    // A full disk, simulated by a file size limit in a child process: the
    // write fails, the answer is false and the previous file stays whole.
    const fs::path target = dir_ / "full.dxf";
    krv::WriteFileAtomically(target, "old content\n");
    CPolygon big;
    // Each vertex takes at least 68 bytes, so the 5000 vertices need over 340000 bytes, far beyond
    // the 4096 allowed below.
    CVektorArray many;
    for (int i = 0; i < 5000; ++i)
        many.Add(CVektor(i, i * 0.5, 0));
    many.Add(CVektor(0, 0, 0));
    big.SetKontur(0, many, 4);
    // Empties the stdio buffers before the fork; otherwise the child would hold a copy of pending
    // output that could appear twice.
    fflush(nullptr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // By default this signal would kill the child at the limit. Ignored, it lets the write
        // call fail with an error that the writer has to report.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit lim{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &lim);
        const bool ok = DxfDateiSchreiben(target, big, 4);
        // The exit code is 0 when the write was refused. _exit ends the child at once, without
        // exit handlers and without going on into the remaining tests.
        _exit(ok ? 1 : 0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a failed write must answer false";
    EXPECT_EQ(Read(target), "old content\n");
    int files = 0;
    for (const auto& entry : fs::directory_iterator(dir_)) {
        (void)entry;
        ++files;
    }
    // Only full.dxf may remain, since the first attempt above created nothing in this folder.
    EXPECT_EQ(files, 1) << "no temporary file may be left behind";
}

TEST_F(DxfWriterTest, OwnReaderSeesTheClosedOutline)
{
    CPolygon poly;
    Add(poly, 8, {CVektor(0, 0, 0), CVektor(40, 0, 0), CVektor(40, 20, 0), CVektor(0, 20, 0), CVektor(0, 0, 0)});
    ASSERT_TRUE(DxfDateiSchreiben(dir_ / "r.dxf", poly, 12));
    CDxfDaten d;
    // Layer "0" is not declared: the entity makes it.
    ASSERT_EQ(d.DxfDateiLesen(dir_ / "r.dxf"), kDxfGelesen);
    const CDxfLayerElement* layer = d.FindLayer("0");
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->m_Elements.size(), 1u);
    const CDxfPolylineElement* p = layer->m_Elements[0].GetPolyline();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->IstGeschlossen());
    // P1..P4 and the closing copy of P1.
    ASSERT_EQ(p->m_Vertices.size(), 5u);
    EXPECT_DOUBLE_EQ(p->m_Vertices[0].m_dX, 40.0);
    EXPECT_DOUBLE_EQ(p->m_Vertices[1].m_dY, 20.0);
    EXPECT_DOUBLE_EQ(d.m_dMaxX, 40.0);
    EXPECT_DOUBLE_EQ(d.m_dMaxY, 20.0);
}

// Interoperability: ezdxf reads the file with the same entities and points.
TEST_F(DxfWriterTest, EzdxfReadsTheSameEntitiesAndCoordinates)
{
    const std::string python = PythonWithEzdxf();
    if (python.empty())
        GTEST_SKIP() << "python3 with ezdxf is not installed";

    CPolygon poly;
    Add(poly, 4,
        {CVektor(0, 0, 0), CVektor(55.5, 0, 0), CVektor(55.5, 30.25, 0), CVektor(0, 30.25, 0), CVektor(0, 0, 0)});
    Add(poly, 2, {CVektor(9, 9, 0), CVektor(10, 9, 0), CVektor(9, 9, 0)});  // not selected
    // These fractions are exact in binary, so six decimals reproduce them without rounding.
    Add(poly, 8, {CVektor(-1.125, 2.5, 0), CVektor(3.75, -4.0625, 1.5), CVektor(-1.125, 2.5, 0)});
    Add(poly, 8, {CVektor(100, 100, 0), CVektor(120, 100, 0), CVektor(110, 117.320508, 0)});  // open
    const fs::path file = dir_ / "ezdxf.dxf";
    ASSERT_TRUE(DxfDateiSchreiben(file, poly, 12));

    const std::string script = "import sys, ezdxf\n"
                               "doc = ezdxf.readfile(sys.argv[1])\n"
                               "for e in doc.modelspace():\n"
                               "    print(e.dxftype(), e.dxf.layer, e.dxf.color, int(e.is_closed))\n"
                               "    for v in e.vertices:\n"
                               "        x, y, z = v.dxf.location\n"
                               "        print('  %.6f %.6f %.6f' % (x, y, z))\n";
    const fs::path scriptFile = dir_ / "read.py";
    krv::WriteFileAtomically(scriptFile, script);
    int status = 0;
    // Error output is merged into the result, so a Python traceback shows up in the assertion
    // message.
    const std::string out = RunCommand(python + " '" + scriptFile.string() + "' '" + file.string() + "' 2>&1", status);
    ASSERT_EQ(status, 0) << out;

    // Each polyline with its vertices: the points after the first of a
    // closed list, all points of an open one.
    std::string expected;
    expected += "POLYLINE 0 0 1\n";
    expected += "  55.500000 0.000000 0.000000\n  55.500000 30.250000 0.000000\n"
                "  0.000000 30.250000 0.000000\n  0.000000 0.000000 0.000000\n";
    expected += "POLYLINE 0 0 1\n";
    expected += "  3.750000 -4.062500 1.500000\n  -1.125000 2.500000 0.000000\n";
    // The open list is also reported as closed, because the head carries the closed flag for every
    // list; its first point appears here since it is written as a vertex too.
    expected += "POLYLINE 0 0 1\n";
    expected += "  100.000000 100.000000 0.000000\n  120.000000 100.000000 0.000000\n"
                "  110.000000 117.320508 0.000000\n";
    EXPECT_EQ(out, expected);
}
