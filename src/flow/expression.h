#pragma once
// The expression language of "コードの実行".

#include <cstdint>
#include <string>

class cGameObj;

// Runs `code` for `character`; 1 on success, 0 when it stopped on an error.
int32_t RunCode(const std::string& code, cGameObj& character);
