#pragma once
// The expression language of "コードの実行": one line of integer arithmetic
// that reads and assigns common and stage variables (C<n>, S<n>), statuses
// of the running character, its targets and the player character
// (my.hp, tg2.v1, pl.score...) and a few system values (time, score...).
//
// Tokens are separated by single spaces. A group "( … )" that starts a
// token and a call rand(a,b) are reduced first, innermost first and left to
// right, and their values stand in the text as decimal numbers; then the
// operands of the flat text are all read, and the operators are applied by
// precedence (* / % before + - before =), the leftmost first. An assignment
// keeps the value within the range of what it assigns to.
//
// A fault shows an error box and stops the text it was found in with the
// value 0; assignments made before it stay, and an enclosing text goes on
// with that 0.

#include <cstdint>
#include <string_view>

class cGameObj;

// Runs `code` for `character`; 1 on success, 0 when an error was met. A
// change of the character's HP or SP starts its gauge.
int32_t RunCode(std::string_view code, cGameObj& character);
// The value of `text` run for `character`; 0 after an error.
int32_t ReduceCode(std::string_view text, cGameObj& character);
