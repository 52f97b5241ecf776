#include "app/os_release.h"

#include <gtest/gtest.h>

namespace skarvel::app {
namespace {

TEST(OsRelease, ReadsNameAndVersionAsTheFileWritesThem)
{
    struct Case {
        const char* text;
        const char* name;
        const char* version;
    };
    const Case cases[] = {
        { "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n"
          "VERSION=\"12 (bookworm)\"\nID=debian\n",
            "Debian GNU/Linux", "12 (bookworm)" },
        // Rolling releases have no VERSION; VERSION_ID stands in.
        { "NAME=Fedora\nVERSION_ID=41", "Fedora", "41" },
        { "NAME='Arch Linux'\n# VERSION=\"kommentar\"\n", "Arch Linux", "" },
        { "NAME=\"Med \\\"sitat\\\" og \\\\\"\n", "Med \"sitat\" og \\", "" },
        { "NAME=\"$(rm -rf ~)\"\nVERSION=`date`\n", "$(rm -rf ~)", "`date`" },
        { "", "", "" },
        { "no equals sign\n=\nNAME=\n", "", "" },
    };
    for (const Case& c : cases) {
        const auto system = parse_os_release(c.text);
        EXPECT_EQ(system.name, c.name) << c.text;
        EXPECT_EQ(system.version, c.version) << c.text;
    }
    EXPECT_EQ(parse_os_release("NAME=" + std::string(101, 'x') + "\nVERSION=1\n").name, "");
}

}
}
