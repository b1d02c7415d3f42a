// A hostile view file of 100 MB, made at test time. It has a program of its
// own because reading it takes a while in the sanitized build, so that it
// runs beside the other tests. The bulk is a comment and an unknown
// attribute, each read in one piece: reading them must take linear time
// (growing a text by small steps used to copy it over and over, minutes
// for a single megabyte), and the view after them is applied as usual.
#include "explorer/viewfile/view_load.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "explorer/viewfile/support/temp_folder.h"

namespace {

TEST(HostileBigFile, HundredMegabyteFileLoads) {
    viewtest::TempFolder folder;
    const std::string name = folder.file("big.Apfel");
    const std::string chunk(1 << 20, 'x');
    const int halfInChunks = 50;
    {
        std::ofstream out(name, std::ios::binary);
        out << "<?xml version=\"1.0\" encoding=\"iso-8859-1\" ?>\n<mandelbrot>\n<!-- ";
        for (int i = 0; i < halfInChunks; ++i) out << chunk;
        out << " -->\n<area note=\"";
        for (int i = 0; i < halfInChunks; ++i) out << chunk;
        out << "\" xMin=\"-1\" xMax=\"-0.5\" yMin=\"0\" yMax=\"0.5\" maxInterations=\"500\" paletteIndex=\"3\""
               " colorMode=\"2\" doGray=\"true\" centerColor=\"5\" />\n</mandelbrot>";
        ASSERT_TRUE(out.good());
    }
    ASSERT_GE(std::filesystem::file_size(name), 100u << 20);

    MandelbrotView view;
    EXPECT_TRUE(loadViewFile(view, orvel::STRING(name.c_str())));
    EXPECT_EQ(view.xMin, -1.0);
    EXPECT_EQ(view.yMax, 0.5);
    EXPECT_EQ(view.maxIterations, 500);
    EXPECT_TRUE(view.doGray);
    EXPECT_EQ(view.centerColor, 5u);
}

}  // namespace
