// Fuzzes the player-list reader: any bytes give a list of valid names and a
// current index inside it (or -1 without players), and that state survives a
// write and a second read unchanged.
#include <cstdlib>
#include <string>

#include "Engine/Common.h"
#include "Main/UserFiles.h"
#include "Platform/Text.h"

namespace {

void Free(std::vector<UserRecord*>& users) {
    for (UserRecord* u : users) delete u;
    users.clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    g_UserFolder[0] = 0;  // reports are not written
    std::vector<UserRecord*> users;
    int32_t current = 7;
    ParseUserList(data, size, users, current);
    if (users.empty() ? current != -1 : (current < 0 || current >= static_cast<int32_t>(users.size()))) abort();
    for (const UserRecord* u : users)
        if (!IsValidPlayerName(u->Name)) abort();

    std::vector<uint8_t> bytes = SerializeUserList(users, current);
    std::vector<UserRecord*> again;
    int32_t currentAgain = 7;
    ParseUserList(bytes.data(), bytes.size(), again, currentAgain);
    if (again.size() != users.size() || currentAgain != current) abort();
    for (size_t i = 0; i < users.size(); ++i)
        if (WStrCmp(users[i]->Name, again[i]->Name) != 0) abort();
    Free(users);
    Free(again);
    return 0;
}
