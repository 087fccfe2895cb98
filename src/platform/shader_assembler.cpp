/*
 * Translates vs.1.1 vertex shader assembly into GLSL source. AssembleVertexShader sets the file
 * name and constant limit, then Run takes the text line by line: declarations and definitions fill
 * maps, and instructions append GLSL statements to body. Glsl afterwards wraps the helper
 * functions, the register variables and the final outputs around body, so it is called only when
 * Run has succeeded. The maps are consulted while instructions are parsed, so a dcl or def has to
 * stand above the instructions that rely on it. The first error ends the run, and its message
 * carries the file and line.
 */
#include "platform/shader_assembler.h"

#include <cctype>
#include <cstdlib>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "platform/files.h"

namespace {

constexpr uint32_t kMaxInputs = 16;
constexpr uint32_t kMaxTemps = 12;
// Bounds the registers def may set and also caps the uniform array, so no constant index reaches
// 96 in the output.
constexpr uint32_t kMaxDefinable = 96;
constexpr size_t kMaxSourceBytes = 64 * 1024;

// The kind decides what an operand may do: Input and Const can only be read, Temp can be read and
// written, and the Out kinds can only be written. ParseSource and ParseDest enforce this.
enum class RegFile { Input, Temp, Const, OutPos, OutColour, OutTex, OutFog, OutPointSize };

struct Reg {
  RegFile file;
  // Stays 0 for oPos, oFog and oPts, which carry no number in their names.
  uint32_t index;
  bool negate = false;
  std::string swizzle;   // four letters of xyzw for sources; a mask for destinations
};

struct OpInfo {
  const char* name;
  // An instruction takes this many operands plus one destination, except nop, which takes none.
  int sources;
  bool scalar;     // reads one component of its source (the swizzle's last, w by default)
  int matrixRows;  // m4x4 & co: rows taken from consecutive registers of source 1
  int matrixDot;   // 3 or 4 components per row
};

// A new entry that has sources but no matrix rows also needs a branch for its name in Instruction;
// otherwise Write would be given an empty expression.
constexpr OpInfo kOps[] = {
    {"nop", 0, false, 0, 0},  {"mov", 1, false, 0, 0},  {"add", 2, false, 0, 0},  {"sub", 2, false, 0, 0},
    {"mul", 2, false, 0, 0},  {"mad", 3, false, 0, 0},  {"dp3", 2, false, 0, 0},  {"dp4", 2, false, 0, 0},
    {"max", 2, false, 0, 0},  {"min", 2, false, 0, 0},  {"slt", 2, false, 0, 0},  {"sge", 2, false, 0, 0},
    {"rcp", 1, true, 0, 0},   {"rsq", 1, true, 0, 0},   {"exp", 1, true, 0, 0},   {"expp", 1, true, 0, 0},
    {"log", 1, true, 0, 0},   {"logp", 1, true, 0, 0},  {"frc", 1, false, 0, 0},  {"lit", 1, false, 0, 0},
    {"dst", 2, false, 0, 0},  {"m4x4", 2, false, 4, 4}, {"m4x3", 2, false, 3, 4}, {"m3x4", 2, false, 4, 3},
    {"m3x3", 2, false, 3, 3}, {"m3x2", 2, false, 2, 3},
};

// Holds the state of one shader. Run resets nothing, so each shader needs a fresh Assembler, with
// file and maxConstants set before Run.
struct Assembler {
  std::string file;
  uint32_t maxConstants;
  uint32_t line = 0;
  std::string error;
  std::map<uint32_t, std::string> inputs;   // v register -> attribute expression
  std::map<uint32_t, std::string> defined;  // def'd constants
  // Holds GLSL names such as oPos or oT1. Run requires oPos to be in it, and Glsl looks for oT1 to
  // choose the second texture coordinate.
  std::set<std::string> written;            // output registers written
  std::ostringstream body;

  // Returns false in every case, so a parser can record the message and give up in one return
  // statement.
  bool Fail(const std::string& what) {
    error = file + "(" + std::to_string(line) + "): error: " + what;
    return false;
  }

  static std::string Lower(std::string s) {
    // The cast to unsigned char matters: tolower is undefined for negative values, which a plain
    // char above 127 can become.
    for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
  }

  // Reads one to three digits that must run to the end of the name: "c12" from 1 gives 12, while
  // "c", "c1x" and "c0012" fail. The length limit keeps the value at 999 or less, so it cannot
  // overflow. It sets no error message, so the caller goes on to its own.
  static bool ParseIndex(const std::string& s, size_t from, uint32_t* out) {
    if (from >= s.size() || s.size() - from > 3) return false;
    uint32_t v = 0;
    for (size_t i = from; i < s.size(); ++i) {
      if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
      v = v * 10 + static_cast<uint32_t>(s[i] - '0');
    }
    *out = v;
    return true;
  }

  // Parses "r0", "c12", "oPos", "oT0"... (no swizzle, no sign).
  bool ParseRegisterName(const std::string& name, Reg* r) {
    // Matching is done in lower case, while the messages quote the name as it was written.
    const std::string n = Lower(name);
    if (n == "opos") { r->file = RegFile::OutPos; r->index = 0; return true; }
    if (n == "ofog") { r->file = RegFile::OutFog; r->index = 0; return true; }
    if (n == "opts") { r->file = RegFile::OutPointSize; r->index = 0; return true; }
    if (n.size() >= 3 && n[0] == 'o' && n[1] == 'd' && ParseIndex(n, 2, &r->index)) {
      if (r->index > 1) return Fail("colour output " + name + " does not exist (oD0 and oD1 do)");
      r->file = RegFile::OutColour;
      return true;
    }
    if (n.size() >= 3 && n[0] == 'o' && n[1] == 't' && ParseIndex(n, 2, &r->index)) {
      if (r->index > 7) return Fail("texture output " + name + " does not exist (oT0 to oT7 do)");
      r->file = RegFile::OutTex;
      return true;
    }
    if (n.size() >= 2 && (n[0] == 'v' || n[0] == 'r' || n[0] == 'c') && ParseIndex(n, 1, &r->index)) {
      if (n[0] == 'v') {
        if (r->index >= kMaxInputs) return Fail("input register " + name + " does not exist (v0 to v15 do)");
        r->file = RegFile::Input;
      } else if (n[0] == 'r') {
        if (r->index >= kMaxTemps) return Fail("temporary register " + name + " does not exist (r0 to r11 do)");
        r->file = RegFile::Temp;
      } else {
        // No range check is made here, because the limit for a constant depends on maxConstants
        // and on earlier defs; ParseSource, Define and the matrix branch of Instruction check it.
        r->file = RegFile::Const;
      }
      return true;
    }
    if (n == "a0" || n.rfind("c[", 0) == 0) return Fail("relative addressing (" + name + ") is not supported");
    return Fail("bad register '" + name + "'");
  }

  static bool IsComponent(char ch) { return ch == 'x' || ch == 'y' || ch == 'z' || ch == 'w'; }
  static char FromColourLetter(char ch) {
    switch (ch) {
      case 'r': return 'x';
      case 'g': return 'y';
      case 'b': return 'z';
      case 'a': return 'w';
      // Other characters pass through unchanged and are refused by the caller's own check.
      default: return ch;
    }
  }

  // Peels the operand from the outside in: the sign, then the swizzle after the dot, then the
  // register name. "-c3.xy" gives negate, swizzle "xyyy" and constant 3.
  bool ParseSource(std::string text, Reg* r) {
    r->negate = false;
    // This comes before the split at the dot, which would otherwise cut "c[a0.x]" into "c[a0" and
    // "x]" and report a bad swizzle.
    if (text.find('[') != std::string::npos) return Fail("relative addressing (" + text + ") is not supported");
    if (!text.empty() && text[0] == '-') {
      r->negate = true;
      text = text.substr(1);
    }
    std::string swz;
    const size_t dot = text.find('.');
    if (dot != std::string::npos) {
      swz = Lower(text.substr(dot + 1));
      text = text.substr(0, dot);
      if (swz.empty() || swz.size() > 4) return Fail("bad swizzle '." + swz + "'");
      for (char& ch : swz) {
        ch = FromColourLetter(ch);
        if (!IsComponent(ch)) return Fail("bad swizzle '." + swz + "'");
      }
      while (swz.size() < 4) swz += swz.back();
    } else {
      swz = "xyzw";
    }
    // The swizzle has four letters by now, a short one having its last letter repeated: ".x"
    // became "xxxx". Scalar depends on this when it takes the last letter.
    r->swizzle = swz;
    if (!ParseRegisterName(text, r)) return false;
    switch (r->file) {
      case RegFile::Input:
        if (!inputs.count(r->index)) return Fail("input register v" + std::to_string(r->index) + " is not declared");
        break;
      case RegFile::Const:
        // A constant beyond the uniform array is still readable if a def gave it a value: with
        // maxConstants 20, c30 passes only below its def.
        if (r->index >= maxConstants && !defined.count(r->index))
          return Fail("constant register c" + std::to_string(r->index) + " is outside the " +
                      std::to_string(maxConstants) + " registers this shader is given");
        break;
      case RegFile::Temp:
        break;
      default:
        return Fail("output register " + text + " cannot be read");
    }
    return true;
  }

  bool ParseDest(std::string text, Reg* r) {
    if (!text.empty() && text[0] == '-') return Fail("a destination cannot be negated");
    std::string mask = "xyzw";
    const size_t dot = text.find('.');
    if (dot != std::string::npos) {
      mask = Lower(text.substr(dot + 1));
      text = text.substr(0, dot);
      const std::string order = "xyzw";
      // Each letter is searched for only after the one before it, so a mask must keep the order
      // xyzw without repeats: "xz" passes, while "zx" and "xx" fail. The mask is not widened as a
      // swizzle is, since its letters name exactly the components to write.
      size_t at = 0;
      if (mask.empty() || mask.size() > 4) return Fail("bad write mask '." + mask + "'");
      for (char& ch : mask) {
        ch = FromColourLetter(ch);
        const size_t pos = order.find(ch, at);
        if (pos == std::string::npos) return Fail("bad write mask '." + mask + "'");
        at = pos + 1;
      }
    }
    r->swizzle = mask;
    if (!ParseRegisterName(text, r)) return false;
    if (r->file == RegFile::Input || r->file == RegFile::Const) return Fail("register " + text + " cannot be written");
    return true;
  }

  std::string Name(const Reg& r) const {
    switch (r.file) {
      case RegFile::Input: return "v" + std::to_string(r.index);
      case RegFile::Temp: return "r" + std::to_string(r.index);
      case RegFile::Const:
        // A constant with a def is named like k5 and any other like c[5], so a def takes
        // precedence over the uniform of the same number. The choice is made when the statement is
        // written.
        return defined.count(r.index) ? "k" + std::to_string(r.index) : "c[" + std::to_string(r.index) + "]";
      case RegFile::OutPos: return "oPos";
      case RegFile::OutColour: return "oD" + std::to_string(r.index);
      case RegFile::OutTex: return "oT" + std::to_string(r.index);
      case RegFile::OutFog: return "oFog";
      case RegFile::OutPointSize: return "oPts";
    }
    return "";
  }

  std::string Src(const Reg& r) const {
    std::string s = Name(r);
    if (r.swizzle != "xyzw") s += "." + r.swizzle;
    // The parentheses keep the sign with its operand when a caller appends .xyz or puts an
    // operator in front.
    return r.negate ? "(-" + s + ")" : s;
  }

  // Gives a single float where Src gives a vector: r1.x was widened to "xxxx", so its last letter
  // yields r1.x, and a plain r1 yields r1.w.
  std::string Scalar(const Reg& r) const {
    std::string s = Name(r) + "." + std::string(1, r.swizzle.back());
    return r.negate ? "(-" + s + ")" : s;
  }

  // Drops white space everywhere, even inside an operand, so "- c1" becomes "-c1". An empty text
  // gives no operands, but a trailing comma leaves an empty last one: "r0," gives "r0" and "",
  // which Run can then report as missing.
  static std::vector<std::string> SplitOperands(const std::string& rest) {
    std::vector<std::string> out;
    std::string cur;
    for (char ch : rest) {
      if (ch == ',') {
        out.push_back(cur);
        cur.clear();
      } else if (!std::isspace(static_cast<unsigned char>(ch))) {
        cur += ch;
      }
    }
    if (!cur.empty() || !out.empty()) out.push_back(cur);
    return out;
  }

  bool Declaration(const std::string& op, const std::vector<std::string>& operands) {
    if (operands.size() != 1) return Fail(op + " takes one input register");
    Reg r;
    if (!ParseRegisterName(operands[0], &r)) return false;
    if (r.file != RegFile::Input) return Fail(op + " declares an input register (v0 to v15)");
    if (inputs.count(r.index)) return Fail("input register v" + std::to_string(r.index) + " is declared twice");
    // Skips the four characters of "dcl_", which Run has already matched.
    const std::string usage = op.substr(4);
    // The expression widens the attribute to the four components of a register: a position gets w
    // 1, and a texture coordinate (u, v) becomes (u, v, 0, 1).
    if (usage == "position" || usage == "position0") inputs[r.index] = "vec4(aPosition, 1.0)";
    else if (usage == "normal" || usage == "normal0") inputs[r.index] = "vec4(aNormal, 1.0)";
    else if (usage == "texcoord" || usage == "texcoord0") inputs[r.index] = "vec4(aTexcoord0, 0.0, 1.0)";
    else if (usage == "texcoord1") inputs[r.index] = "vec4(aTexcoord1, 0.0, 1.0)";
    else return Fail("unknown input usage '" + op + "'");
    return true;
  }

  bool Define(const std::vector<std::string>& operands) {
    if (operands.size() != 5) return Fail("def takes a constant register and four numbers");
    Reg r;
    if (!ParseRegisterName(operands[0], &r)) return false;
    // The limit is the fixed 96 and not maxConstants, so a shader may define constants above the
    // ones it is given from outside.
    if (r.file != RegFile::Const || r.index >= kMaxDefinable) return Fail("def needs a constant register c0 to c95");
    std::string value = "vec4(";
    for (int i = 1; i <= 4; ++i) {
      char* end = nullptr;
      const std::string& t = operands[static_cast<size_t>(i)];
      const double d = std::strtod(t.c_str(), &end);
      // The number must fill the whole operand, so "1.0f" fails at the f. Empty text needs its own
      // test, because strtod then stops at the terminator as it does after a complete number.
      if (t.empty() || *end != '\0') return Fail("def value '" + t + "' is not a number");
      char buf[48];
      // Nine significant digits are enough to bring any 32-bit float back exactly.
      std::snprintf(buf, sizeof buf, "%.9g", d);
      value += std::string(buf) + (i < 4 ? ", " : ")");
    }
    defined[r.index] = value;
    return true;
  }

  // The value goes through tmp because the mask has to narrow the whole result: added directly to
  // "r1 + r2", a suffix would apply to r2 alone. "add r0.xy, r1, r2" becomes "tmp = r1 + r2;" and
  // "r0.xy = tmp.xy;".
  void Write(const Reg& d, const std::string& value) {
    body << "  tmp = " << value << ";\n";
    body << "  " << Name(d) << "." << d.swizzle << " = tmp." << d.swizzle << ";\n";
    // A write to any part of an output counts, so oPos.x alone satisfies the check at the end of
    // Run.
    if (d.file != RegFile::Temp) written.insert(Name(d));
  }

  // Checks the operand count, parses the destination and then the sources, and builds one vec4
  // expression for Write. Matrix instructions are handled apart, since they read registers their
  // operands do not name.
  bool Instruction(const OpInfo& op, const std::vector<std::string>& operands) {
    if (op.sources == 0) {
      if (!operands.empty()) return Fail("nop takes no operands");
      return true;
    }
    if (operands.size() != static_cast<size_t>(op.sources) + 1)
      return Fail(std::string(op.name) + " takes " + std::to_string(op.sources + 1) + " operands");
    Reg d;
    if (!ParseDest(operands[0], &d)) return false;
    std::vector<Reg> s(static_cast<size_t>(op.sources));
    for (int i = 0; i < op.sources; ++i)
      if (!ParseSource(operands[static_cast<size_t>(i) + 1], &s[static_cast<size_t>(i)])) return false;
    const std::string name = op.name;
    if (op.matrixRows) {
      const Reg& m = s[1];
      // The rows below are written by register name alone, so a sign or swizzle on the matrix
      // would be lost.
      if (m.negate || m.swizzle != "xyzw") return Fail(name + " takes its matrix without sign or swizzle");
      if (m.file == RegFile::Const) {
        // ParseSource has checked only the first row's register. With 96 constants, m4x4 on c94
        // needs c94 to c97 and is refused at c96.
        const uint32_t last = m.index + static_cast<uint32_t>(op.matrixRows) - 1;
        for (uint32_t i = m.index; i <= last; ++i)
          if (i >= maxConstants && !defined.count(i))
            return Fail("constant register c" + std::to_string(i) + " is outside the " + std::to_string(maxConstants) +
                        " registers this shader is given");
      } else if (m.file == RegFile::Temp && m.index + static_cast<uint32_t>(op.matrixRows) > kMaxTemps) {
        // m4x4 on r8 uses r8 to r11 and passes (8 + 4 = 12); on r9 the sum is 13.
        return Fail(name + " runs past the last temporary register");
      }
      std::string v = "vec4(";
      const std::string comps = op.matrixDot == 3 ? ".xyz" : "";
      // Four entries are made in any case because tmp is a vec4. "m4x3 r0, v0, c4" gives the dot
      // products of v0 with c[4], c[5] and c[6], then 0.0.
      for (int row = 0; row < 4; ++row) {
        if (row < op.matrixRows) {
          Reg rowReg = m;
          rowReg.index = m.index + static_cast<uint32_t>(row);
          v += "dot(" + Src(s[0]) + comps + ", " + Name(rowReg) + comps + ")";
        } else {
          v += "0.0";
        }
        v += row < 3 ? ", " : ")";
      }
      Reg masked = d;
      // One letter per row: m4x3 gives "xyz" and m3x2 gives "xy". A destination without a mask is
      // narrowed to these letters, so the filler zeros never overwrite its other components.
      const std::string full = std::string("xyzw").substr(0, static_cast<size_t>(op.matrixRows));
      if (d.swizzle != "xyzw" && d.swizzle != full) return Fail(name + " writes ." + full + "; the mask says otherwise");
      masked.swizzle = full;
      Write(masked, v);
      return true;
    }
    std::string v;
    // Every branch has to yield a vec4 for tmp. A single result, as from dp3 or rcp, is spread
    // over all four components by vec4(x), so any write mask finds it; for slt and sge the
    // constructor turns true and false into 1.0 and 0.0. Rcp, Log, ExpP, LogP and Lit are
    // functions that Glsl writes into the prologue, so the names must agree.
    if (name == "mov") v = Src(s[0]);
    else if (name == "add") v = Src(s[0]) + " + " + Src(s[1]);
    else if (name == "sub") v = Src(s[0]) + " - " + Src(s[1]);
    else if (name == "mul") v = Src(s[0]) + " * " + Src(s[1]);
    else if (name == "mad") v = Src(s[0]) + " * " + Src(s[1]) + " + " + Src(s[2]);
    else if (name == "dp3") v = "vec4(dot(" + Src(s[0]) + ".xyz, " + Src(s[1]) + ".xyz))";
    else if (name == "dp4") v = "vec4(dot(" + Src(s[0]) + ", " + Src(s[1]) + "))";
    else if (name == "max") v = "max(" + Src(s[0]) + ", " + Src(s[1]) + ")";
    else if (name == "min") v = "min(" + Src(s[0]) + ", " + Src(s[1]) + ")";
    else if (name == "slt") v = "vec4(lessThan(" + Src(s[0]) + ", " + Src(s[1]) + "))";
    else if (name == "sge") v = "vec4(greaterThanEqual(" + Src(s[0]) + ", " + Src(s[1]) + "))";
    else if (name == "rcp") v = "vec4(Rcp(" + Scalar(s[0]) + "))";
    else if (name == "rsq") v = "vec4(Rcp(sqrt(abs(" + Scalar(s[0]) + "))))";
    else if (name == "exp") v = "vec4(exp2(" + Scalar(s[0]) + "))";
    else if (name == "expp") v = "ExpP(" + Scalar(s[0]) + ")";
    else if (name == "log") v = "vec4(Log(" + Scalar(s[0]) + "))";
    else if (name == "logp") v = "LogP(" + Scalar(s[0]) + ")";
    else if (name == "frc") v = "fract(" + Src(s[0]) + ")";
    else if (name == "lit") v = "Lit(" + Src(s[0]) + ")";
    else if (name == "dst") v = "vec4(1.0, " + Src(s[0]) + ".y * " + Src(s[1]) + ".y, " + Src(s[0]) + ".z, " + Src(s[1]) + ".w)";
    Write(d, v);
    return true;
  }

  // Reads the source once from top to bottom. The first line with content must be the version
  // line; after it, dcl, def and instructions may be mixed, as long as registers are declared or
  // defined before use.
  bool Run(const std::string& source) {
    if (source.size() > kMaxSourceBytes) {
      line = 1;
      return Fail("the file is too large for a shader");
    }
    std::istringstream in(source);
    std::string text;
    bool sawVersion = false;
    while (std::getline(in, text)) {
      // Blank and comment lines are counted too, so the number in a message matches the line in
      // the source.
      ++line;
      // Both comment forms are cut off, which leaves the text up to whichever marker comes first.
      for (const char* marker : {";", "//"}) {
        const size_t at = text.find(marker);
        if (at != std::string::npos) text.erase(at);
      }
      // The carriage return counts as a blank, so files with CRLF line ends read the same.
      size_t b = text.find_first_not_of(" \t\r");
      if (b == std::string::npos) continue;
      text = text.substr(b);
      size_t e = text.find_first_of(" \t\r");
      const std::string op = Lower(text.substr(0, e));
      const std::string rest = e == std::string::npos ? "" : text.substr(e);
      const std::vector<std::string> operands = SplitOperands(rest);
      if (!sawVersion) {
        if (op != "vs.1.1" && op != "vs_1_1") return Fail("the shader must start with vs.1.1");
        if (!operands.empty()) return Fail("vs.1.1 takes no operands");
        sawVersion = true;
        continue;
      }
      if (op == "vs.1.1" || op == "vs_1_1") return Fail("a second version line");
      if (op.rfind("dcl_", 0) == 0) {
        if (!Declaration(op, operands)) return false;
        continue;
      }
      if (op == "def") {
        if (!Define(operands)) return false;
        continue;
      }
      const OpInfo* info = nullptr;
      for (const OpInfo& o : kOps)
        if (op == o.name) info = &o;
      if (!info) return Fail("unknown instruction '" + op + "'");
      // Declaration and Define refuse an empty operand through their own parsing; instructions are
      // checked here.
      for (const std::string& o : operands)
        if (o.empty()) return Fail("an operand is missing");
      if (!Instruction(*info, operands)) return false;
    }
    if (!sawVersion) {
      line = line ? line : 1;
      return Fail("the shader is empty (no vs.1.1 line)");
    }
    if (!written.count("oPos")) return Fail("the shader never writes oPos");
    return true;
  }

  // Follows the order GLSL needs: inputs, uniforms and outputs, the helper functions, then main
  // with every register as a local variable ahead of the body that uses them.
  std::string Glsl() const {
    std::ostringstream g;
    g << "#version 330 core\n";
    g << "in vec3 aPosition;\nin vec3 aNormal;\nin vec2 aTexcoord0;\nin vec2 aTexcoord1;\n";
    // GLSL has no arrays of size 0. With maxConstants 0, ParseSource has refused every constant
    // without a def, so the body never mentions c.
    if (maxConstants > 0) g << "uniform vec4 c[" << maxConstants << "];\n";
    g << "out vec4 vColour;\nout vec2 vTex0;\nout vec2 vTex1;\n";
    // Division by zero gives the largest float and not infinity; rsq goes through this function as
    // well, so rsq of 0 gives the same.
    g << "float Rcp(float x) { return x == 0.0 ? 3.402823e38 : 1.0 / x; }\n";
    // The partial-precision forms give the parts as well: expp 2^floor(s), the fraction and
    // 2^s; logp the exponent, the mantissa in [1, 2) and log2 |s|. Log of 0 is the most
    // negative float, never an undefined value.
    g << "float Log(float s) { float a = abs(s); return a == 0.0 ? -3.402823e38 : log2(a); }\n";
    g << "vec4 ExpP(float s) { float f = floor(s); return vec4(exp2(f), s - f, exp2(s), 1.0); }\n";
    // For 10, log2 is about 3.32, so e is 3 and m is 1.25. The two corrections catch a rounded
    // log2 that puts m just outside [1, 2).
    g << "vec4 LogP(float s) {\n"
         "  float a = abs(s);\n"
         "  if (a == 0.0) return vec4(-3.402823e38, 1.0, -3.402823e38, 1.0);\n"
         "  float e = floor(log2(a));\n"
         "  float m = a / exp2(e);\n"
         "  if (m >= 2.0) { e += 1.0; m *= 0.5; }\n"
         "  if (m < 1.0) { e -= 1.0; m *= 2.0; }\n"
         "  return vec4(e, m, log2(a), 1.0);\n}\n";
    // An input with x 0.5, y 0.5 and w 2 gives (1, 0.5, 0.25, 1). The test on y keeps pow away
    // from a base of zero or less, where GLSL can leave it undefined.
    g << "vec4 Lit(vec4 s) {\n"
         "  float d = max(s.x, 0.0);\n"
         "  float p = clamp(s.w, -128.0, 128.0);\n"
         "  float sp = (s.x > 0.0 && s.y > 0.0) ? pow(s.y, p) : 0.0;\n"
         "  return vec4(1.0, d, sp, 1.0);\n}\n";
    g << "void main() {\n";
    for (const auto& [i, expr] : inputs) g << "  vec4 v" << i << " = " << expr << ";\n";
    for (const auto& [i, value] : defined) g << "  const vec4 k" << i << " = " << value << ";\n";
    // Temporaries start at zero, so a shader that reads one before writing it gets a defined
    // value.
    for (uint32_t i = 0; i < kMaxTemps; ++i) g << "  vec4 r" << i << " = vec4(0.0);\n";
    g << "  vec4 oPos = vec4(0.0, 0.0, 0.0, 1.0);\n  vec4 oD0 = vec4(1.0);\n  vec4 oD1 = vec4(0.0);\n";
    for (int i = 0; i < 8; ++i) g << "  vec4 oT" << i << " = vec4(0.0);\n";
    g << "  vec4 oFog = vec4(1.0);\n  vec4 oPts = vec4(1.0);\n  vec4 tmp;\n";
    g << body.str();
    // Clip depth runs 0..w in the game's convention and -w..w in OpenGL's.
    g << "  gl_Position = vec4(oPos.x, oPos.y, 2.0 * oPos.z - oPos.w, oPos.w);\n";
    g << "  vColour = clamp(oD0, 0.0, 1.0);\n";
    g << "  vTex0 = oT0.xy;\n";
    // A shader that never writes oT1 gives the second texture the coordinates of the first.
    g << "  vTex1 = " << (written.count("oT1") ? "oT1.xy" : "oT0.xy") << ";\n";
    g << "}\n";
    return g.str();
  }
};

}  // namespace

// Both out and error may be null. On failure out is left untouched; on success constantCount is
// the capped limit, the size of the uniform array: a request for 200 gives 96.
bool AssembleVertexShader(const std::string& fileName, const std::string& source, uint32_t maxConstants,
                          AssembledShader* out, std::string* error) {
  Assembler a;
  a.file = fileName;
  a.maxConstants = maxConstants > kMaxDefinable ? kMaxDefinable : maxConstants;
  if (!a.Run(source)) {
    if (error) *error = a.error;
    return false;
  }
  if (out) {
    out->glsl = a.Glsl();
    out->constantCount = a.maxConstants;
  }
  return true;
}

bool AssembleVertexShaderFile(const char* gamePath, uint32_t maxConstants, AssembledShader* out, std::string* error) {
  std::vector<uint8_t> bytes;
  // The limit that Run applies is already given to the read, so an oversized file is reported from
  // here, without a line number.
  const FileStatus st = ReadWholeFile(gamePath, bytes, kMaxSourceBytes);
  if (st != FileStatus::Ok) {
    if (error) {
      *error = std::string(gamePath) + ": error: " +
               (st == FileStatus::TooLarge ? "the file is too large for a shader" : "the file cannot be read");
    }
    return false;
  }
  return AssembleVertexShader(gamePath, std::string(bytes.begin(), bytes.end()), maxConstants, out, error);
}
