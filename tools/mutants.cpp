// The small faults of a mutation run (tools/mutate): every place in the
// given source files where one can be planted, and a seeded sample of them.
//
//   mutants SEED COUNT OUT FILE...
//
// reads each FILE (relative to the working directory, the tree's root) and
// writes into the folder OUT the file `list`, one line for each mutant
// chosen:
//   ID <TAB> FILE <TAB> LINE:COLUMN <TAB> CHANGE
// and for each one the file OUT/ID, the whole text of FILE with that fault
// planted. The faults, one at a time:
// - a comparison flipped: < and <=, > and >=, == and != exchanged;
// - a whole-number constant moved by one, up or down;
// - a condition negated: that of an if, a while or a for;
// - a call removed: a statement that is a call alone, left empty.
// Code only: comments, string and character literals and preprocessor
// lines are left alone. The sample gives every folder its share of COUNT
// by the number of places it has, and at least a few; the same SEED and
// files give the same mutants.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// splitmix64: the same sequence from the same seed on every system.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }
  std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }

 private:
  std::uint64_t state_;
};

// One place of the text replaced; a mutant is one or two of them.
struct Edit {
  std::size_t at, length;
  std::string by;
};

struct Mutant {
  std::string file;
  std::size_t line = 0, column = 0;
  std::string change;
  std::vector<Edit> edits;
};

bool identifier_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Which bytes of a source text are code: not in a comment, a string or
// character literal, or a preprocessor line.
std::vector<bool> code_of(const std::string& s) {
  std::vector<bool> code(s.size(), true);
  std::size_t i = 0;
  bool line_start = true;
  auto blank = [&](std::size_t from, std::size_t to) {
    for (std::size_t k = from; k < to && k < s.size(); ++k) code[k] = false;
  };
  while (i < s.size()) {
    char c = s[i];
    if (line_start && c == '#') {  // to the end of the line and its continuations
      std::size_t end = i;
      while (end < s.size() && !(s[end] == '\n' && s[end - 1] != '\\')) ++end;
      blank(i, end);
      i = end;
      continue;
    }
    if (c == '\n')
      line_start = true;
    else if (!std::isspace(static_cast<unsigned char>(c)))
      line_start = false;
    if (s.compare(i, 2, "//") == 0) {
      std::size_t end = s.find('\n', i);
      if (end == std::string::npos) end = s.size();
      blank(i, end);
      i = end;
    } else if (s.compare(i, 2, "/*") == 0) {
      std::size_t end = s.find("*/", i + 2);
      end = end == std::string::npos ? s.size() : end + 2;
      blank(i, end);
      i = end;
    } else if (c == 'R' && i + 1 < s.size() && s[i + 1] == '"' && (i == 0 || !identifier_char(s[i - 1]))) {
      std::size_t open = s.find('(', i);
      std::string close(1, ')');  // )delimiter"
      close.append(s, i + 2, open - i - 2).push_back('"');
      std::size_t end = s.find(close, open);
      end = end == std::string::npos ? s.size() : end + close.size();
      blank(i, end);
      i = end;
    } else if (c == '"' || (c == '\'' && !(i > 0 && std::isxdigit(static_cast<unsigned char>(s[i - 1])) &&
                                           i + 1 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1]))))) {
      std::size_t end = i + 1;
      while (end < s.size() && s[end] != c) end += s[end] == '\\' ? 2 : 1;
      blank(i, end + 1);
      i = end + 1;
    } else {
      ++i;
    }
  }
  return code;
}

class Finder {
 public:
  Finder(std::string file, const std::string& text, Random& random)
      : file_(std::move(file)), s_(text), code_(code_of(text)), random_(random) {}

  std::vector<Mutant> all() {
    for (std::size_t i = 0; i < s_.size(); ++i) {
      if (!code_[i]) continue;
      comparison(i);
      constant(i);
      condition(i);
      call(i);
    }
    return std::move(found_);
  }

 private:
  std::size_t line_of(std::size_t at) const {
    return 1 + static_cast<std::size_t>(std::count(s_.begin(), s_.begin() + static_cast<long>(at), '\n'));
  }
  std::size_t column_of(std::size_t at) const {
    std::size_t start = s_.rfind('\n', at == 0 ? 0 : at - 1);
    return at == 0 || start == std::string::npos ? at + 1 : at - start;
  }
  char at(std::size_t i) const { return i < s_.size() && code_[i] ? s_[i] : ' '; }
  bool word_at(std::size_t i, std::string_view word) const {
    return s_.compare(i, word.size(), word) == 0 && (i == 0 || !identifier_char(s_[i - 1])) &&
           !identifier_char(at(i + word.size()));
  }
  // The text shown for a change: on one line, shortened.
  static std::string shown(std::string_view text) {
    std::string out;
    for (char c : text) {
      if (std::isspace(static_cast<unsigned char>(c))) {
        if (!out.empty() && out.back() != ' ') out += ' ';
      } else {
        out += c;
      }
    }
    if (out.size() > 70) out = out.substr(0, 67) + "...";
    return out;
  }
  void add(std::size_t where, std::string change, std::vector<Edit> edits) {
    found_.push_back({file_, line_of(where), column_of(where), std::move(change), std::move(edits)});
  }
  std::size_t skip_space(std::size_t i) const {
    while (i < s_.size() && (!code_[i] || std::isspace(static_cast<unsigned char>(s_[i])))) ++i;
    return i;
  }
  // The index just past the bracket that closes the one at `open`, or npos.
  std::size_t closing(std::size_t open, char left, char right) const {
    int depth = 0;
    for (std::size_t i = open; i < s_.size(); ++i) {
      if (!code_[i]) continue;
      if (s_[i] == left) ++depth;
      if (s_[i] == right && --depth == 0) return i + 1;
    }
    return std::string::npos;
  }

  // ==, != anywhere in code; <, <=, >, >= as binary operators only, which
  // the code's layout sets off with blanks (a template's brackets it does not).
  void comparison(std::size_t i) {
    auto spaced = [&](std::size_t from, std::size_t length) {
      return from > 0 && s_[from - 1] == ' ' && at(from + length) == ' ';
    };
    if ((s_.compare(i, 2, "==") == 0 || s_.compare(i, 2, "!=") == 0) && at(i + 2) != '=' && at(i - 1) != '=' &&
        at(i - 1) != '<' && at(i - 1) != '>' && at(i - 1) != '!' && !ends_with_operator(i)) {
      std::string from = s_.substr(i, 2), to = from == "==" ? "!=" : "==";
      add(i, from + " to " + to, {{i, 2, to}});
      return;
    }
    for (const auto& [from, to] :
         {std::pair<std::string, std::string>{"<=", "<"}, {">=", ">"}, {"<", "<="}, {">", ">="}})
      if (s_.compare(i, from.size(), from) == 0 && spaced(i, from.size()) && !ends_with_operator(i)) {
        add(i, from + " to " + to, {{i, from.size(), to}});
        return;
      }
  }
  bool ends_with_operator(std::size_t i) const {
    std::size_t k = i;
    while (k > 0 && s_[k - 1] == ' ') --k;
    return k >= 8 && s_.compare(k - 8, 8, "operator") == 0;
  }

  // A whole number written in decimal, octal or hexadecimal, with its
  // suffix; not part of a name or of a real number.
  void constant(std::size_t i) {
    if (!std::isdigit(static_cast<unsigned char>(s_[i])) || (i > 0 && (identifier_char(s_[i - 1]) || s_[i - 1] == '.')))
      return;
    std::size_t end = i;
    int base = 10;
    if (s_.compare(i, 2, "0x") == 0 || s_.compare(i, 2, "0X") == 0) {
      base = 16;
      end += 2;
      while (end < s_.size() && std::isxdigit(static_cast<unsigned char>(s_[end]))) ++end;
    } else {
      while (end < s_.size() && std::isdigit(static_cast<unsigned char>(s_[end]))) ++end;
      if (s_[i] == '0' && end - i > 1) base = 8;
    }
    std::size_t digits_end = end;
    while (end < s_.size() && std::string_view("uUlLzZ").find(s_[end]) != std::string_view::npos) ++end;
    if (end < s_.size() && (identifier_char(s_[end]) || s_[end] == '.' || s_[end] == '\'')) return;
    const std::string digits = s_.substr(i, digits_end - i);
    const std::uint64_t value = std::stoull(base == 16 ? digits.substr(2) : digits, nullptr, base);
    const bool up = value == 0 || random_.below(2) == 0;
    const std::uint64_t moved = up ? value + 1 : value - 1;
    char text[32];
    if (base == 16) {
      bool upper = std::any_of(digits.begin(), digits.end(), [](char c) { return c >= 'A' && c <= 'F'; });
      std::snprintf(text, sizeof text, upper ? "%sX" : "%sx", digits.substr(0, 2).c_str());
      const int width = static_cast<int>(digits.size() - 2);  // leading zeros kept
      std::snprintf(text + 2, sizeof text - 2, upper ? "%0*llX" : "%0*llx", width,
                    static_cast<unsigned long long>(moved));
    } else if (base == 8) {
      std::snprintf(text, sizeof text, "0%llo", static_cast<unsigned long long>(moved));
    } else {
      std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(moved));
    }
    add(i, digits + " to " + text, {{i, digits.size(), text}});
  }

  // if (c), while (c): !(c); for (a; c; b): a; !(c); b.
  void condition(std::size_t i) {
    const bool is_if = word_at(i, "if"), is_while = word_at(i, "while"), is_for = word_at(i, "for");
    if (!is_if && !is_while && !is_for) return;
    std::size_t open = skip_space(i + (is_if ? 2 : is_while ? 5 : 3));
    if (at(open) != '(') return;  // if constexpr, or no condition here
    std::size_t close = closing(open, '(', ')');
    if (close == std::string::npos) return;
    std::size_t from = open + 1, to = close - 1;
    if (is_for) {
      std::size_t first = std::string::npos, second = std::string::npos;
      int depth = 0;
      for (std::size_t k = from; k < to; ++k) {
        if (!code_[k]) continue;
        if (s_[k] == '(' || s_[k] == '[' || s_[k] == '{') ++depth;
        if (s_[k] == ')' || s_[k] == ']' || s_[k] == '}') --depth;
        if (s_[k] == ';' && depth == 0) (first == std::string::npos ? first : second) = k;
      }
      if (second == std::string::npos) return;  // a range for
      from = first + 1;
      to = second;
      if (skip_space(from) >= to) return;  // no condition
    }
    const std::string condition = s_.substr(from, to - from);
    add(i, "negated: " + shown(s_.substr(i, from - i) + condition), {{from, 0, "!("}, {to, 0, ")"}});
  }

  // A statement that is a call alone: name(...); with the name qualified or
  // a member's, perhaps calls chained on its result.
  void call(std::size_t i) {
    if (!identifier_char(s_[i]) || std::isdigit(static_cast<unsigned char>(s_[i])) ||
        (i > 0 && identifier_char(s_[i - 1])))
      return;
    if (!starts_statement(i)) return;
    static const std::vector<std::string_view> keywords = {
        "return", "throw",   "delete",        "goto",   "break", "continue", "case", "default",
        "using",  "typedef", "static_assert", "sizeof", "new",   "if",       "for",  "while",
        "switch", "do",      "else",          "try",    "catch", "co_return"};
    for (std::string_view k : keywords)
      if (word_at(i, k)) return;
    std::size_t k = i;
    bool called = false;
    for (;;) {
      while (k < s_.size() && identifier_char(s_[k])) ++k;
      if (at(k) == '(') {
        std::size_t close = closing(k, '(', ')');
        if (close == std::string::npos) return;
        k = close;
        called = true;
      }
      if (s_.compare(k, 2, "::") == 0 || s_.compare(k, 2, "->") == 0) {
        k += 2;
      } else if (at(k) == '.') {
        k += 1;
      } else {
        break;
      }
      if (!identifier_char(at(k))) return;
    }
    std::size_t semicolon = skip_space(k);
    if (!called || at(semicolon) != ';' || s_[k - 1] != ')') return;
    add(i, "removed: " + shown(s_.substr(i, semicolon + 1 - i)), {{i, semicolon + 1 - i, "{}"}});
  }
  // After ; { } or a label's :, or after the closing parenthesis of an if,
  // for or while, or after else.
  bool starts_statement(std::size_t i) const {
    std::size_t k = i;
    while (k > 0 && (!code_[k - 1] || std::isspace(static_cast<unsigned char>(s_[k - 1])))) --k;
    if (k == 0) return false;
    char before = s_[k - 1];
    if (before == ';' || before == '{' || before == '}') return true;
    if (k >= 4 && s_.compare(k - 4, 4, "else") == 0 && (k == 4 || !identifier_char(s_[k - 5]))) return true;
    if (before != ')') return false;
    int depth = 0;
    for (std::size_t j = k; j-- > 0;) {
      if (!code_[j]) continue;
      if (s_[j] == ')') ++depth;
      if (s_[j] == '(' && --depth == 0) {
        std::size_t w = j;
        while (w > 0 && s_[w - 1] == ' ') --w;
        for (std::string_view word : {"if", "for", "while"})
          if (w >= word.size() && s_.compare(w - word.size(), word.size(), word) == 0) return true;
        return false;
      }
    }
    return false;
  }

  std::string file_;
  const std::string& s_;
  std::vector<bool> code_;
  Random& random_;
  std::vector<Mutant> found_;
};

std::string read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string planted(std::string text, std::vector<Edit> edits) {
  std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.at > b.at; });
  for (const Edit& e : edits) text.replace(e.at, e.length, e.by);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::cerr << "usage: mutants SEED COUNT OUT FILE...\n";
    return 2;
  }
  const std::uint64_t seed = std::stoull(argv[1]);
  const std::size_t count = std::stoul(argv[2]);
  const fs::path out = argv[3];
  Random random(seed);

  // Every place, by folder, each folder's places in a seeded order.
  std::map<std::string, std::vector<Mutant>> by_folder;
  std::map<std::string, std::string> texts;
  std::size_t total = 0;
  for (int a = 4; a < argc; ++a) {
    const std::string file = argv[a];
    texts[file] = read(file);
    std::vector<Mutant> found = Finder(file, texts[file], random).all();
    total += found.size();
    auto& folder = by_folder[fs::path(file).parent_path().string()];
    folder.insert(folder.end(), found.begin(), found.end());
  }
  if (total == 0) {
    std::cerr << "mutants: no place to plant a fault in the files given\n";
    return 1;
  }
  std::vector<Mutant> chosen;
  constexpr std::size_t fewest = 8;  // from every folder
  for (auto& [folder, places] : by_folder) {
    for (std::size_t k = places.size(); k > 1; --k) std::swap(places[k - 1], places[random.below(k)]);
    std::size_t share = (count * places.size() + total / 2) / total;
    share = std::min(places.size(), std::max(share, fewest));
    chosen.insert(chosen.end(), places.begin(), places.begin() + static_cast<long>(share));
  }
  std::sort(chosen.begin(), chosen.end(), [](const Mutant& a, const Mutant& b) {
    return a.file != b.file ? a.file < b.file : a.edits.front().at < b.edits.front().at;
  });

  fs::create_directories(out);
  std::ofstream list(out / "list", std::ios::binary);
  for (std::size_t id = 1; id <= chosen.size(); ++id) {
    const Mutant& m = chosen[id - 1];
    list << id << '\t' << m.file << '\t' << m.line << ':' << m.column << '\t' << m.change << '\n';
    std::ofstream(out / std::to_string(id), std::ios::binary) << planted(texts[m.file], m.edits);
  }
  std::cerr << "mutants: " << chosen.size() << " of " << total << " places in " << texts.size() << " files\n";
  return list ? 0 : 1;
}
