#pragma once
// The per-user state folder holds the activity log and the backups; it must be the user's
// own. A folder that another user owns, or that others may write in, lets them plant a link
// that turns the user's writes onto a file of their choosing, so it is refused; and the files
// in it are opened without following a symbolic link.

#include <string>

namespace corvane {

// Empty when folder belongs to the user and only the user may write in it; else a text
// naming the folder, what is wrong and what to do.
std::string PrivateFolderProblem(const std::string& folder);

// Opens a file of the state folder for appending, creating it when missing and
// never truncating it. Refuses a folder with a problem, a symbolic link and anything that
// is not a regular file. Returns the descriptor, or -1 with *pReason naming the path.
int OpenPrivateAppend(const std::string& folder, const std::string& name, std::string* pReason);

}  // namespace corvane
