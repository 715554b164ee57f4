#include "flow/expression.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/system_data.h"
#include "data/system_texts.h"
#include "flow/status_ops.h"
#include "flow/status_values.h"
#include "support/message_box.h"
#include "world/chara_conditions.h"
#include "world/hero.h"
#include "world/play_field.h"
#include "world/random.h"

// A code is read once into a tree (cCodeNode) and then run as often as its
// command runs: the reading is cached per text. Running the tree does what
// reducing and splicing the text would do, in the same order: the groups and
// rand calls left to right, each innermost first, then the flat text.

namespace {

// Groups and rand arguments inside each other deeper than this fail with an
// error box rather than using up the stack.
constexpr int32_t kMaxNesting = 64;

// Where the value of a group or a rand call stands in a flat text: the text
// is cut at its first NUL, so no other NUL is left in it.
constexpr char kSpliceMark = '\0';

enum class Token : uint8_t {
  kNumber,
  kVariable,
  kStatus,
  kSystem,
  kOperator,
  kBadPrefix,     // a prefix before "." that is not one of the eight
  kSplicedValue,  // a token that starts with the value of a group or rand call
};

// Operators, in their precedence levels.
enum : int32_t { kAssign = 0, kAdd, kSubtract, kMultiply, kDivide, kRemainder };
constexpr std::array<std::string_view, 6> kOperatorNames = {"=", "+", "-", "*", "/", "%"};
constexpr std::array<int32_t, 6> kOperatorLevel = {2, 1, 1, 0, 0, 0};
constexpr int32_t kLevels = 3;

// Object prefixes.
enum : int32_t { kObjectMy = 0, kObjectTarget = 1, kObjectPlayer = 6, kObjectSystem = 7 };
struct cPrefixWord {
  std::string_view name;
  int32_t object;  // kObjectMy, a target slot 1..4 (tg and tg1 both name slot 1), kObjectPlayer, kObjectSystem
};
constexpr std::array<cPrefixWord, 8> kPrefixes = {{{"my", kObjectMy},
                                                   {"tg", 1},
                                                   {"tg1", 1},
                                                   {"tg2", 2},
                                                   {"tg3", 3},
                                                   {"tg4", 4},
                                                   {"pl", kObjectPlayer},
                                                   {"sys", kObjectSystem}}};

// Statuses of a character by name: the status and, for v1..v8, the
// character variable.
struct cStatusWord {
  std::string_view name;
  int32_t status;
  int32_t varIndex;
};
constexpr std::array<cStatusWord, 22> kStatusWords = {{{"v1", kStatVar, 1},
                                                       {"v2", kStatVar, 2},
                                                       {"v3", kStatVar, 3},
                                                       {"v4", kStatVar, 4},
                                                       {"v5", kStatVar, 5},
                                                       {"v6", kStatVar, 6},
                                                       {"v7", kStatVar, 7},
                                                       {"v8", kStatVar, 8},
                                                       {"hp", kStatHP, 0},
                                                       {"sp", kStatSP, 0},
                                                       {"mhp", kStatMaxHP, 0},
                                                       {"msp", kStatMaxSP, 0},
                                                       {"cid", kStatCharaId, 0},
                                                       {"z", kStatZ, 0},
                                                       {"mark", kStatMark, 0},
                                                       {"sight", kStatSight, 0},
                                                       {"power", kStatBodyPower, 0},
                                                       {"imp", kStatBodyImpact, 0},
                                                       {"def", kStatDefense, 0},
                                                       {"impd", kStatImpactResist, 0},
                                                       {"stop", kStatStopEase, 0},
                                                       {"getsc", kStatScore, 0}}};

// System values by name, in kSystem* order.
constexpr std::array<std::string_view, kSystemCount> kSystemWords = {"time", "scrlx", "scrly", "score", "life"};

// The maximum HP and SP assigned in code keep at least 1.
constexpr cValueRange kMaximumRange = {1, kValueRange.hi};

// One token of a flat text as read once. Which fields mean something
// depends on the kind.
struct cFlatToken {
  Token kind = Token::kNumber;
  int32_t object = kObjectMy;  // the prefix in force
  int32_t value = 0;           // a number; an operator; a variable's scope; a status; a system value
  int32_t index = 0;           // a variable's index; a status's character variable; a spliced value's number
  std::string text;            // a bad prefix; what follows a spliced value
};

struct cCodeNode;

// A group or rand call reduced before its flat text is read.
struct cSplice {
  enum class Kind : uint8_t { kGroup, kRand, kArgumentsOnly } kind = Kind::kGroup;
  std::vector<cCodeNode> parts;  // the group's text, or the rand call's non-empty arguments
};

struct cCodeNode {
  std::vector<cSplice> splices;  // in the order of the text
  std::string failure;           // shown once the splices are reduced; empty: none
  std::string flat;              // the text with kSpliceMark for each spliced value
  std::vector<cFlatToken> tokens;
  // The operator tokens of each precedence level, left to right: the order
  // in which they apply.
  std::array<std::vector<uint32_t>, kLevels> operators;
};

// atoi, with a number beyond int32 ending at its bound.
int32_t ParseNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  constexpr int64_t kBeyond = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = std::min(value * 10 + (text[i] - '0'), kBeyond);
  if (negative) value = -value;
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// Keeps `value` within lo..hi; lo wins when a damaged maximum lies below it.
int32_t ClampValue(int32_t value, int32_t lo, int32_t hi) {
  return value > hi ? std::max(lo, hi) : std::max(value, lo);
}

std::string FormatText(const char* format, std::string_view argument) {
  std::string text;
  FormatString(text, format, std::string(argument).c_str());
  return text;
}

// ---- Reading a code into a tree ----

cCodeNode ReadCode(std::string_view text, int32_t depth);

// The position of the ")" that closes the "(" at `open`; npos when none.
size_t MatchingParen(std::string_view text, size_t open) {
  int32_t depth = 0;
  for (size_t i = open; i < text.size(); ++i) {
    if (text[i] == '(') ++depth;
    if (text[i] == ')' && --depth == 0) return i;
  }
  return std::string_view::npos;
}

// The arguments of the call whose "(" is at `open`, each non-empty one read
// as it is passed; returns the position of the closing ")", or npos when the
// text ends first.
size_t ReadArguments(std::string_view text, size_t open, int32_t depth, std::vector<cCodeNode>& arguments) {
  int32_t nested = 0;
  size_t start = open + 1;
  for (size_t i = start; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '(') ++nested;
    if (c == ')' && nested > 0) {
      --nested;
      continue;
    }
    if (nested == 0 && (c == ',' || c == ')')) {
      if (i > start) arguments.push_back(ReadCode(text.substr(start, i - start), depth + 1));
      if (c == ')') return i;
      start = i + 1;
    }
  }
  return std::string_view::npos;
}

void ReadFlatTokens(cCodeNode& node);

// Reads `text`, which is cut at its first NUL already.
cCodeNode ReadCode(std::string_view text, int32_t depth) {
  cCodeNode node;
  if (depth > kMaxNesting) {
    node.failure = "括弧の入れ子が深すぎます！";
    return node;
  }
  size_t tokenStart = 0;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == ' ') {
      node.flat += c;
      tokenStart = ++i;
      continue;
    }
    if (c != '(') {
      node.flat += c;
      ++i;
      continue;
    }
    size_t close = 0;
    if (i == tokenStart) {
      close = MatchingParen(text, i);
      if (close == std::string_view::npos) {
        node.failure = "\")\"が見つかりません！";
        return node;
      }
      cSplice& group = node.splices.emplace_back();
      group.parts.push_back(ReadCode(text.substr(i + 1, close - i - 1), depth + 1));
    } else {
      const std::string_view name = text.substr(tokenStart, i - tokenStart);
      if (name != "rand") {
        // Not a function: the "(" is part of the token.
        node.flat += c;
        ++i;
        continue;
      }
      node.flat.resize(node.flat.size() - name.size());
      cSplice& call = node.splices.emplace_back();
      call.kind = cSplice::Kind::kRand;
      close = ReadArguments(text, i, depth, call.parts);
      if (close == std::string_view::npos || call.parts.size() != 2) {
        call.kind = cSplice::Kind::kArgumentsOnly;
        node.failure = FormatText(close == std::string_view::npos ? "関数 %s で\")\"が見つかりません！"
                                                                  : "関数 %s の引数が不正です！",
                                  name);
        return node;
      }
    }
    // The value stands where the group or call stood, at the token's start;
    // the rest of the token is plain text.
    node.flat += kSpliceMark;
    i = close + 1;
    while (i < text.size() && text[i] != ' ') node.flat += text[i++];
  }
  ReadFlatTokens(node);
  return node;
}

// What a completed token of the flat text is.
cFlatToken ClassifyToken(std::string_view word, int32_t object) {
  cFlatToken token;
  token.object = object;
  for (size_t op = 0; op < kOperatorNames.size(); ++op) {
    if (word == kOperatorNames[op]) {
      token.kind = Token::kOperator;
      token.value = static_cast<int32_t>(op);
      return token;
    }
  }
  if (word[0] == 'C' || word[0] == 'S') {
    token.kind = Token::kVariable;
    token.value = word[0] == 'C' ? 0 : 1;
    token.index = ParseNumber(word.substr(1));
    return token;
  }
  for (const cStatusWord& status : kStatusWords) {
    if (word == status.name) {
      token.kind = Token::kStatus;
      token.value = status.status;
      token.index = status.varIndex;
      return token;
    }
  }
  for (size_t system = 0; system < kSystemWords.size(); ++system) {
    if (word == kSystemWords[system]) {
      token.kind = Token::kSystem;
      token.value = static_cast<int32_t>(system);
      return token;
    }
  }
  token.value = ParseNumber(word);
  return token;
}

const cPrefixWord* FindPrefix(std::string_view word) {
  for (const cPrefixWord& prefix : kPrefixes)
    if (word == prefix.name) return &prefix;
  return nullptr;
}

// Splits the flat text into tokens at spaces; "name." sets the object of
// the next token. Reading stops at the first unknown prefix, where the run
// will stop.
void ReadFlatTokens(cCodeNode& node) {
  const std::string_view flat = node.flat;
  int32_t object = kObjectMy;
  int32_t spliced = 0;
  size_t boundary = 0;
  for (size_t i = 0; i <= flat.size(); ++i) {
    const bool end = i == flat.size() || flat[i] == ' ';
    if (!end && flat[i] != '.') continue;
    const std::string_view word = flat.substr(boundary, i - boundary);
    boundary = i + 1;
    const bool startsWithValue = !word.empty() && word[0] == kSpliceMark;
    cFlatToken token;
    if (!end) {
      if (const cPrefixWord* prefix = startsWithValue ? nullptr : FindPrefix(word); prefix != nullptr) {
        object = prefix->object;
        continue;
      }
      token.kind = Token::kBadPrefix;
      token.index = startsWithValue ? spliced : -1;
      token.text = startsWithValue ? word.substr(1) : word;
      node.tokens.push_back(std::move(token));
      return;
    }
    if (word.empty()) continue;
    if (startsWithValue) {
      token.kind = Token::kSplicedValue;
      token.object = object;
      token.index = spliced++;
      token.text = word.substr(1);
    } else {
      token = ClassifyToken(word, object);
    }
    if (token.kind == Token::kOperator)
      node.operators[static_cast<size_t>(kOperatorLevel[static_cast<size_t>(token.value)])].push_back(
          static_cast<uint32_t>(node.tokens.size()));
    object = kObjectMy;
    node.tokens.push_back(std::move(token));
  }
}

// ---- Running a tree ----

bool ErrorFlag = false;

int32_t Fail() {
  ErrorFlag = true;
  return 0;
}

// The storage an operand stands for, in its own width.
struct cFieldRef {
  void* field = nullptr;
  int32_t bytes = 4;

  template <typename T>
  static cFieldRef Of(T& field) {
    return {&field, static_cast<int32_t>(sizeof(T))};
  }
  int32_t Get() const {
    switch (bytes) {
      case 1: return *static_cast<int8_t*>(field);
      case 2: return *static_cast<int16_t*>(field);
      default: return *static_cast<int32_t*>(field);
    }
  }
  void Set(int32_t value) const {
    switch (bytes) {
      case 1: *static_cast<int8_t*>(field) = static_cast<int8_t>(value); break;
      case 2: *static_cast<int16_t*>(field) = static_cast<int16_t>(value); break;
      default: *static_cast<int32_t*>(field) = value; break;
    }
  }
};

// An element of the flat text being evaluated.
struct cElement {
  Token kind = Token::kNumber;  // kNumber for values and results
  int32_t value = 0;            // the operand as read; an operator
  cFieldRef target;             // none for numbers and results
  cValueRange range = kValueRange;
  int32_t item = 0;  // the status or system value
  cGameObj* object = nullptr;
};

cElement MakeNumberToken(int32_t value) {
  cElement element;
  element.value = value;
  return element;
}

int32_t RunNode(const cCodeNode& node, cGameObj& character);

// The flat text with the spliced values written in, as the division error
// shows it.
std::string FlatText(const cCodeNode& node, const std::vector<int32_t>& values) {
  std::string text;
  size_t next = 0;
  for (const char c : node.flat) {
    if (c == kSpliceMark)
      text += std::to_string(values[next++]);
    else
      text += c;
  }
  return text;
}

// The character a prefix names; false when it names an empty target slot.
bool ResolveObject(int32_t object, cGameObj& character, cGameObj*& resolved) {
  switch (object) {
    case kObjectMy: resolved = &character; return true;
    case kObjectPlayer: resolved = Player.empty() ? nullptr : &Player[0]; return true;
    case kObjectSystem: resolved = nullptr; return true;
    default:
      resolved = SubjectOf(character, object);
      return resolved != nullptr;
  }
}

// Reads a status operand of `owner`.
cElement StatusElement(cGameObj& owner, int32_t status, int32_t varIndex) {
  cElement element;
  element.kind = Token::kStatus;
  element.item = status;
  element.object = &owner;
  WithStatusField(owner, status, varIndex, [&](auto& field) { element.target = cFieldRef::Of(field); });
  element.value = element.target.Get();
  switch (status) {
    case kStatHP: element.range = {0, owner.m_Def.maxHP}; break;
    case kStatSP: element.range = {0, owner.m_Def.maxSP}; break;
    case kStatMaxHP:
    case kStatMaxSP: element.range = kMaximumRange; break;
    default: element.range = StatusRange(status); break;
  }
  return element;
}

cElement SystemElement(int32_t system) {
  cElement element;
  element.kind = Token::kSystem;
  element.item = system;
  element.target = cFieldRef::Of(*SystemField(system));
  element.value = element.target.Get();
  if (system == kSystemLives && element.value == kUnlimitedLives) element.value = 0;
  element.range = SystemRange(system);
  return element;
}

// Reads the operands of the flat text into `elements`; false, with the
// run failed, when one cannot be read.
bool ReadElements(const cCodeNode& node, const std::vector<int32_t>& values, cGameObj& character,
                  std::vector<cElement>& elements) {
  for (const cFlatToken& token : node.tokens) {
    if (token.kind == Token::kBadPrefix) {
      const std::string word =
          token.index < 0 ? token.text : std::to_string(values[static_cast<size_t>(token.index)]) + token.text;
      ErrorBoxPrintf("オブジェクト \"%s.\" が認識できません！", word.c_str());
      return Fail() != 0;
    }
    if (token.kind == Token::kOperator) {
      cElement& element = elements.emplace_back();
      element.kind = Token::kOperator;
      element.value = token.value;
      continue;
    }
    cGameObj* object = nullptr;
    if (!ResolveObject(token.object, character, object)) return Fail() != 0;
    switch (token.kind) {
      case Token::kVariable: {
        cElement& element = elements.emplace_back();
        element.kind = Token::kVariable;
        element.target = cFieldRef::Of(*VariableField(token.value, token.index));
        element.value = element.target.Get();
        break;
      }
      case Token::kStatus:
        if (object == nullptr) {
          ErrorBox("オブジェクトの設定エラー!");
          return Fail() != 0;
        }
        elements.push_back(StatusElement(*object, token.value, token.index));
        break;
      case Token::kSystem: elements.push_back(SystemElement(token.value)); break;
      case Token::kSplicedValue: {
        const int32_t value = values[static_cast<size_t>(token.index)];
        const bool digitsFollow = !token.text.empty() && token.text[0] >= '0' && token.text[0] <= '9';
        elements.push_back(MakeNumberToken(digitsFollow ? ParseNumber(std::to_string(value) + token.text) : value));
        break;
      }
      default: elements.push_back(MakeNumberToken(token.value)); break;
    }
  }
  return true;
}

// Stores `value`, already within range, into what `a` stands for, and does
// what follows such a store.
void Store(const cElement& a, int32_t value, cGameObj& character) {
  if (a.kind == Token::kSystem && a.item == kSystemLives && a.target.Get() == kUnlimitedLives) return;
  a.target.Set(value);
  if (a.kind == Token::kSystem) {
    ReapplyAutoScroll(a.item);
    return;
  }
  if (a.kind != Token::kStatus) return;
  cGameObj& owner = *a.object;
  switch (a.item) {
    case kStatHP: CheckDefeatLater(character, owner); break;
    case kStatMaxHP: owner.m_nHP = ClampValue(owner.m_nHP, 1, owner.m_Def.maxHP); break;
    case kStatMaxSP: owner.m_nSP = ClampValue(owner.m_nSP, 1, owner.m_Def.maxSP); break;
    case kStatSight:
      if (owner.m_nKind == kKindHero) ApplySightRange(owner);
      break;
    default: break;
  }
}

int32_t Wrapped(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }

// Applies operator `op` to a and b; false, with the run failed, on an error.
bool Apply(int32_t op, const cElement& a, const cElement& b, cGameObj& character, const std::string& divisionText,
           int32_t& result) {
  switch (op) {
    case kAdd: result = Wrapped(int64_t{a.value} + b.value); return true;
    case kSubtract: result = Wrapped(int64_t{a.value} - b.value); return true;
    case kMultiply: result = Wrapped(int64_t{a.value} * b.value); return true;
    case kDivide:
    case kRemainder:
      if (b.value == 0) {
        ErrorBoxPrintf("0除算が行われました！(%s)", divisionText.c_str());
        return Fail() != 0;
      }
      result = Wrapped(op == kDivide ? int64_t{a.value} / b.value : int64_t{a.value} % b.value);
      return true;
    default:
      if (a.target.field == nullptr) {
        ErrorBox("代入先が不正です！");
        return Fail() != 0;
      }
      result = ClampValue(b.value, a.range.lo, a.range.hi);
      Store(a, result, character);
      return true;
  }
}

// Applies the operators of each level, the leftmost first, to the elements
// beside them; 0, with the run failed, on an error. The elements stay in
// place, one for each token: a result takes its left operand's place and
// the list is relinked around what it replaced, so the operators of a level
// still apply in the order of the text.
int32_t EvalFlatCode(const cCodeNode& node, const std::vector<int32_t>& values, cGameObj& character) {
  // Never destroyed: the game thread may evaluate as the process ends.
  static auto& elements = *new std::vector<cElement>;
  static auto& prev = *new std::vector<uint32_t>;  // the element before each, or kNoElement
  static auto& next = *new std::vector<uint32_t>;  // the element after each, or kNoElement
  constexpr uint32_t kNoElement = std::numeric_limits<uint32_t>::max();
  elements.clear();
  if (!ReadElements(node, values, character, elements)) return 0;
  const auto count = static_cast<uint32_t>(elements.size());
  prev.resize(count);
  next.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    prev[i] = i - 1;  // kNoElement for the first
    next[i] = i + 1 < count ? i + 1 : kNoElement;
  }
  const auto isOperand = [&](uint32_t i) { return i != kNoElement && elements[i].kind != Token::kOperator; };
  const bool keepRightOperand = SystemData.Compat752 != 0;
  int32_t last = elements.empty() ? 0 : elements.back().value;
  for (const std::vector<uint32_t>& operators : node.operators) {
    for (const uint32_t at : operators) {
      const int32_t op = elements[at].value;
      const uint32_t left = prev[at];
      const uint32_t right = next[at];
      if (!isOperand(left) || !isOperand(right)) {
        const std::string name(kOperatorNames[static_cast<size_t>(op)]);
        ErrorBoxPrintf("演算子 \"%s\" の前後に値がありません！", name.c_str());
        return Fail();
      }
      const bool division = op == kDivide || op == kRemainder;
      const std::string divisionText = division && elements[right].value == 0 ? FlatText(node, values) : std::string();
      if (!Apply(op, elements[left], elements[right], character, divisionText, last)) return 0;
      elements[left] = MakeNumberToken(last);
      // Formerly the right operand stayed in the list after the result.
      const uint32_t after = keepRightOperand ? right : next[right];
      next[left] = after;
      if (after != kNoElement) prev[after] = left;
    }
  }
  return last;
}

int32_t SpliceValue(const cSplice& splice, cGameObj& character) {
  if (splice.kind == cSplice::Kind::kGroup) return RunNode(splice.parts[0], character);
  const int32_t a = RunNode(splice.parts[0], character);
  const int32_t b = RunNode(splice.parts[1], character);
  return RandRange(a, b);
}

int32_t RunNode(const cCodeNode& node, cGameObj& character) {
  std::vector<int32_t> values;
  for (const cSplice& splice : node.splices) {
    if (splice.kind == cSplice::Kind::kArgumentsOnly) {
      for (const cCodeNode& argument : splice.parts) RunNode(argument, character);
      continue;
    }
    values.push_back(SpliceValue(splice, character));
  }
  if (!node.failure.empty()) {
    ErrorBox(node.failure.c_str());
    return Fail();
  }
  return EvalFlatCode(node, values, character);
}

// Codes read so far, by where the bytes of the text that holds them lie; an
// entry counts only while those bytes still hold the same text.
struct cReadCode {
  std::string text;
  cCodeNode tree;
};
constexpr size_t kMaxCachedCodes = 1024;
constexpr size_t kMaxCachedBytes = size_t{8} << 20;

const cCodeNode& ReadCached(std::string_view code) {
  // Never destroyed, as EvalFlatCode's lists.
  static auto& cache = *new std::unordered_map<const char*, cReadCode>;
  static size_t cachedBytes = 0;
  auto found = cache.find(code.data());
  if (found != cache.end() && found->second.text == code) return found->second.tree;
  if (cache.size() >= kMaxCachedCodes || cachedBytes + code.size() > kMaxCachedBytes) {
    cache.clear();
    cachedBytes = 0;
  }
  cReadCode& entry = cache[code.data()];
  cachedBytes += code.size();
  entry.text = code;
  entry.tree = ReadCode(code.substr(0, code.find('\0')), 0);
  return entry.tree;
}

}  // namespace

int32_t ReduceCode(std::string_view text, cGameObj& character) { return RunNode(ReadCached(text), character); }

int32_t RunCode(std::string_view code, cGameObj& character) {
  ErrorFlag = false;
  const int32_t hp = character.m_nHP;
  const int32_t sp = character.m_nSP;
  ReduceCode(code, character);
  if (ErrorFlag) return 0;
  if (character.m_nHP != hp) character.StartHPGauge(Wrapped(int64_t{character.m_nHP} - hp));
  if (character.m_nSP != sp) character.StartSPGauge(Wrapped(int64_t{character.m_nSP} - sp));
  return 1;
}
