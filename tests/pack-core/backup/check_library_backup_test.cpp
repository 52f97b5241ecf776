/*
 * Checks the frame test for library backups. library_backup_fault returns nullopt for acceptable
 * content, and otherwise the message for the first fault, tested in this order: size, UTF-8 text,
 * JSON syntax, then the backup's shape.
 */
#include "backup/check_library_backup.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace skarvel::backup {
namespace {

constexpr std::string_view too_large = "Sikkerhetskopien er for stor til å lagres.";
constexpr std::string_view not_text = "Sikkerhetskopien er ikke gyldig tekst.";
constexpr std::string_view not_json = "Sikkerhetskopien er ikke gyldig JSON.";
constexpr std::string_view not_backup = "Innholdet er ikke en sikkerhetskopi av biblioteket.";

const std::string empty_backup = R"({"type":"skarvel.desktop.library-backup.v1","library":{}})";

// Builds a valid backup exactly bytes long by padding a boat name. bytes must cover the head and
// tail, and the padding keeps the JSON valid.
std::string backup_padded_to(std::size_t bytes)
{
    const std::string head = R"({"type":"skarvel.desktop.library-backup.v1","library":{"boat":{"name":")";
    const std::string tail = R"("}}})";
    return head + std::string(bytes - head.size() - tail.size(), 'x') + tail;
}

TEST(CheckLibraryBackup, AcceptsABackupFrame)
{
    // Key order, surrounding spaces, a trailing newline, extra top-level members and a size
    // exactly at the limit are all accepted.
    for (const std::string& content : std::initializer_list<std::string> {
             empty_backup,
             std::string(R"({"library":{"routes":[{"name":"Tur til Hvaler – Skjærhalden","points":[{"lat":59.1,"lng":10.9}]}],"favorites":[]},"type":"skarvel.desktop.library-backup.v1"})") + "\n",
             std::string(R"( {"type":"skarvel.desktop.library-backup.v1","library":{},"extra":[1,2]} )"),
             backup_padded_to(max_library_backup_bytes),
         })
        EXPECT_EQ(library_backup_fault(content), std::nullopt) << content.substr(0, 80);
}

TEST(CheckLibraryBackup, AnswersTheFirstFault)
{
    // Twenty arrays inside the two outer objects nest 22 levels deep, and this must be refused as
    // invalid JSON.
    const std::string deep = R"({"type":"skarvel.desktop.library-backup.v1","library":{"a":)" + std::string(20, '[')
        + std::string(20, ']') + "}}";
    const struct {
        std::string content;
        std::string_view message;
    } cases[] = {
        { backup_padded_to(max_library_backup_bytes + 1), too_large },
        { R"({"type":"skarvel.desktop.library-backup.v1","library":{"boat":{"name":"B)" "\xE5" R"(t"}}})", not_text },
        { "\xEF\xBB\xBF" + empty_backup, not_json },
        { "", not_json },
        { empty_backup + ",", not_json },
        { empty_backup + "{}", not_json },
        { R"({"type":"skarvel.desktop.library-backup.v1","library":{},})", not_json },
        { R"({"type":"skarvel.desktop.library-backup.v1",/* kopi */"library":{}})", not_json },
        { R"({'type':'skarvel.desktop.library-backup.v1','library':{}})", not_json },
        { deep, not_json },
        { "[" + empty_backup + "]", not_backup },
        { R"("skarvel.desktop.library-backup.v1")", not_backup },
        { R"({"library":{}})", not_backup },
        { R"({"type":"skarvel.desktop.library-backup.v2","library":{}})", not_backup },
        { R"({"type":["skarvel.desktop.library-backup.v1"],"library":{}})", not_backup },
        { R"({"type":"skarvel.desktop.library-backup.v1"})", not_backup },
        { R"({"type":"skarvel.desktop.library-backup.v1","library":[]})", not_backup },
    };
    for (const auto& c : cases)
        EXPECT_EQ(library_backup_fault(c.content), std::optional(c.message)) << c.content.substr(0, 80);
}

}
}
