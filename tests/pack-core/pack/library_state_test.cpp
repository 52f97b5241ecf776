/*
 * Tests opening the library directory and the import lock. open_library creates "offline-packs-v1"
 * under the given data directory with any missing parents, and refuses a file or a symlinked
 * library. ImportLock admits one holder per directory at a time, even across separate lock
 * objects.
 */
#include "pack/library_state.h"

#include "mbtiles_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

namespace skarvel::pack {
namespace {

using testing::TempDir;

TEST(OpenLibrary, CreatesTheDirectoryWithItsParents)
{
    TempDir data;
    const auto library = open_library(data.path() / "nested" / "data");
    ASSERT_TRUE(library.has_value()) << library.error();
    EXPECT_EQ((*library)->directory(), data.path() / "nested" / "data" / "offline-packs-v1");
    EXPECT_TRUE((*library)->directory().is_absolute());
    EXPECT_TRUE(std::filesystem::is_directory((*library)->directory()));
    // Opening again succeeds, so an already existing library directory is no error.
    EXPECT_TRUE(open_library(data.path() / "nested" / "data").has_value());
}

TEST(OpenLibrary, RefusesWhatIsNoRealDirectory)
{
    TempDir data;
    std::ofstream(data.path() / "file") << "x";
    const auto blocked = open_library(data.path() / "file");
    ASSERT_FALSE(blocked.has_value());
    EXPECT_EQ(blocked.error(), "Kunne ikke åpne det lokale kartbiblioteket.");

    std::filesystem::create_directories(data.path() / "elsewhere");
    std::filesystem::create_directories(data.path() / "linked");
    // The library's own name is a symlink to a real directory; it is refused with its own message
    // rather than followed.
    std::filesystem::create_directory_symlink(data.path() / "elsewhere", data.path() / "linked" / "offline-packs-v1");
    const auto linked = open_library(data.path() / "linked");
    ASSERT_FALSE(linked.has_value());
    EXPECT_EQ(linked.error(), "Ugyldig kartbibliotek.");
}

TEST(ImportLock, AdmitsOneHolderAndBreaksWhenAHolderFails)
{
    TempDir directory;
    ImportLock lock(directory.path(), OtherWriters::Refuse);
    {
        const auto holder = lock.try_take();
        ASSERT_TRUE(holder.has_value());
        EXPECT_FALSE(lock.try_take().has_value());
    }
    EXPECT_TRUE(lock.try_take().has_value());

    // This holder is destroyed while an exception unwinds. The lock then stays taken, so an import
    // that failed this way blocks later ones.
    try {
        const auto holder = lock.try_take();
        throw std::runtime_error("import failed abnormally");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(lock.try_take().has_value());
}

// The lock is the directory's, not the object's: a second library object (as another process
// has) is refused while the first holds it.
TEST(ImportLock, IsHeldOnTheDirectoryForEveryOtherHolder)
{
    TempDir directory;
    ImportLock first(directory.path(), OtherWriters::Refuse);
    ImportLock second(directory.path(), OtherWriters::WaitFor);
    {
        const auto holder = first.take();
        ASSERT_TRUE(holder.has_value());
        EXPECT_FALSE(second.try_take().has_value());
    }
    EXPECT_TRUE(second.take().has_value());
    // A directory that does not exist cannot be locked.
    EXPECT_FALSE(ImportLock(directory.path() / "missing", OtherWriters::Refuse).take().has_value());
}

}
}
