// The program's own changes of its stored data that the pack tool does not offer, as a process the
// crash tests can kill at chosen system calls: renaming a pack, and writing the library document.
//   library_change_tool rename LIBRARY_DIRECTORY ID NAME
//   library_change_tool save-library DATA_DIRECTORY CONTENT_FILE
// Prints its answer on standard output once the change is done, and exits 0; else exits 1.

#include "backup/library_document_file.h"
#include "pack/change_library.h"
#include "pack/library_state.h"
#include "pack/pack_json.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>

namespace {

int answer(const skarvel::Result<std::string>& result)
{
    if (!result) {
        std::cerr << result.error() << '\n';
        return 1;
    }
    std::cout << *result << std::endl;
    return std::cout ? 0 : 1;
}

}

int main(int argc, char** argv)
{
    using namespace skarvel;
    const std::string_view command = argc > 1 ? argv[1] : "";
    if (command == "rename" && argc == 5) {
        pack::LibraryState library(argv[2], pack::OtherWriters::WaitFor);
        const auto renamed = pack::rename_pack(library, argv[3], argv[4]);
        return answer(renamed ? Result<std::string>(pack::pack_to_json(*renamed)) : failure(renamed.error()));
    }
    if (command == "save-library" && argc == 4) {
        std::ifstream input(argv[3], std::ios::binary);
        const std::string content { std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>() };
        backup::LibraryDocumentFile file(argv[2]);
        const auto written = file.write(content);
        return answer(written ? Result<std::string>("true") : failure(written.error()));
    }
    std::cerr << "bruk: library_change_tool rename MAPPE ID NAVN | save-library DATAMAPPE FIL\n";
    return 2;
}
