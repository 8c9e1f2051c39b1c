/*
 * Reads SVG path text into a QPainterPath. ParseSvgPath creates a Parser, which reads the string
 * once, left to right, through one cursor pos_. Run decides what each step is: a letter sets the
 * current command, while a number keeps the previous one, so extra point groups repeat that
 * command. Numbers and Number read the operands and move the cursor forward. Fail records the
 * cursor offset in the error text. Run fills a local path and copies it to the caller's path only
 * after the whole string has been read.
 */
#include "SvgPath.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace pixmora {

namespace {

class Parser {
public:
    explicit Parser(std::string_view s) : s_(s) {}

    // The current point, the subpath start, the last control point and the previous command all
    // carry over from one command to the next. Relative coordinates and the S/T reflection depend
    // on them.
    bool Run(QPainterPath& out, std::string& err) {
        QPainterPath path;
        char cmd = 0;
        QPointF cur, start, lastCtrl;
        char prev = 0; // previous command (upper case) for S and T reflection
        while (true) {
            SkipSeparators();
            if (pos_ >= s_.size()) break;
            const char c = s_[pos_];
            // Only a letter starts a new command. Anything else falls through with cmd unchanged,
            // so its numbers are read as another point group of the same command.
            if (std::isalpha(static_cast<unsigned char>(c))) {
                cmd = c;
                ++pos_;
                if (!std::strchr("MmLlHhVvCcSsQqTtZz", cmd))
                    return Fail(err, std::string("unsupported command '") + cmd + "'");
            } else if (!cmd) {
                return Fail(err, "path must start with a command such as M");
            } else if (cmd == 'Z' || cmd == 'z') {
                // Z takes no operands, so anything after it other than a new command letter is an
                // error.
                return Fail(err, "number after Z");
            }
            // A moveto's further point pairs are linetos.
            if (path.elementCount() == 0 && cmd != 'M' && cmd != 'm')
                return Fail(err, "path must start with M");
            const bool rel = std::islower(static_cast<unsigned char>(cmd));
            const char up = char(std::toupper(static_cast<unsigned char>(cmd)));
            // The offset applied to relative commands is fixed here, before cur changes, so all
            // points of one command group share the same origin.
            const QPointF base = rel ? cur : QPointF(0, 0);
            double v[6];
            switch (up) {
            case 'Z':
                path.closeSubpath();
                // After a close, the current point returns to the subpath start, so a following
                // relative command measures from there.
                cur = start;
                prev = 'Z';
                continue;
            case 'M':
                if (!Numbers(v, 2, err)) return false;
                cur = base + QPointF(v[0], v[1]);
                start = cur;
                path.moveTo(cur);
                // Turning the command into lineto makes "M 0 0 10 10" draw a line to (10,10)
                // instead of starting a second subpath. The relative form stays relative.
                cmd = rel ? 'l' : 'L';
                break;
            case 'L':
                if (!Numbers(v, 2, err)) return false;
                cur = base + QPointF(v[0], v[1]);
                path.lineTo(cur);
                break;
            case 'H':
                if (!Numbers(v, 1, err)) return false;
                // H and V change one coordinate and keep the other from the current point.
                cur.setX((rel ? cur.x() : 0) + v[0]);
                path.lineTo(cur);
                break;
            case 'V':
                if (!Numbers(v, 1, err)) return false;
                cur.setY((rel ? cur.y() : 0) + v[0]);
                path.lineTo(cur);
                break;
            case 'C': {
                if (!Numbers(v, 6, err)) return false;
                const QPointF c1 = base + QPointF(v[0], v[1]), c2 = base + QPointF(v[2], v[3]);
                cur = base + QPointF(v[4], v[5]);
                path.cubicTo(c1, c2, cur);
                // The second control point is kept so that a following S can mirror it.
                lastCtrl = c2;
                break;
            }
            case 'S': {
                if (!Numbers(v, 4, err)) return false;
                // After C or S the first control point is the mirror of the last one through the
                // current point. For cur (10,10) and lastCtrl (6,8) it is (14,12). After any other
                // command it is cur.
                const QPointF c1 = (prev == 'C' || prev == 'S') ? 2 * cur - lastCtrl : cur;
                const QPointF c2 = base + QPointF(v[0], v[1]);
                cur = base + QPointF(v[2], v[3]);
                path.cubicTo(c1, c2, cur);
                lastCtrl = c2;
                break;
            }
            case 'Q': {
                if (!Numbers(v, 4, err)) return false;
                const QPointF c = base + QPointF(v[0], v[1]);
                cur = base + QPointF(v[2], v[3]);
                path.quadTo(c, cur);
                lastCtrl = c;
                break;
            }
            case 'T': {
                if (!Numbers(v, 2, err)) return false;
                // T mirrors the previous quadratic control point the same way, but only after Q or
                // T.
                const QPointF c = (prev == 'Q' || prev == 'T') ? 2 * cur - lastCtrl : cur;
                cur = base + QPointF(v[0], v[1]);
                path.quadTo(c, cur);
                lastCtrl = c;
                break;
            }
            }
            prev = up;
        }
        out = path;
        return true;
    }

private:
    bool Fail(std::string& err, const std::string& what) {
        err = what + " at offset " + std::to_string(pos_);
        return false;
    }
    void SkipSeparators() {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == ',' || s_[pos_] == '\t' ||
                                    s_[pos_] == '\n' || s_[pos_] == '\r'))
            ++pos_;
    }
    bool Numbers(double* v, int n, std::string& err) {
        for (int i = 0; i < n; ++i) {
            SkipSeparators();
            if (!Number(v[i])) return Fail(err, "number expected");
        }
        return true;
    }
    // [sign] digits [. digits] [e [sign] digits], or [sign] . digits ...
    bool Number(double& out) {
        std::size_t p = pos_;
        if (p < s_.size() && (s_[p] == '+' || s_[p] == '-')) ++p;
        std::size_t digits = 0;
        while (p < s_.size() && std::isdigit(static_cast<unsigned char>(s_[p])))
            ++p, ++digits;
        if (p < s_.size() && s_[p] == '.') {
            ++p;
            while (p < s_.size() && std::isdigit(static_cast<unsigned char>(s_[p])))
                ++p, ++digits;
        }
        // A lone sign or point such as "-" or "." has no digits and is rejected.
        if (digits == 0) return false;
        if (p < s_.size() && (s_[p] == 'e' || s_[p] == 'E')) {
            std::size_t q = p + 1;
            if (q < s_.size() && (s_[q] == '+' || s_[q] == '-')) ++q;
            // The exponent is consumed only if a digit follows. In "2e" the number ends at 2, and
            // 'e' is then read as an unsupported command letter.
            if (q < s_.size() && std::isdigit(static_cast<unsigned char>(s_[q]))) {
                while (q < s_.size() && std::isdigit(static_cast<unsigned char>(s_[q])))
                    ++q;
                p = q;
            }
        }
        // from_chars: independent of the process locale, which Qt sets from the user's.
        std::size_t b = pos_;
        // from_chars accepts a leading minus but not a plus, so a plus sign is stepped over.
        if (s_[b] == '+') ++b;
        auto r = std::from_chars(s_.data() + b, s_.data() + p, out);
        // On rejection pos_ is unchanged, so the reported offset points at the start of the bad
        // number. Magnitudes above 1e9 are refused as well as non-finite values.
        if (r.ec != std::errc() || !std::isfinite(out) || std::abs(out) > 1e9) return false;
        pos_ = p;
        return true;
    }

    std::string_view s_;
    std::size_t pos_ = 0;
};

} // namespace

bool ParseSvgPath(std::string_view data, QPainterPath& out, std::string* error) {
    std::string err;
    Parser parser(data);
    // The caller's path is cleared first, so a reused path never keeps old elements.
    out = QPainterPath();
    if (parser.Run(out, err)) return true;
    // This clear keeps the header's promise that out is empty after a failure.
    out = QPainterPath();
    if (error) *error = err;
    return false;
}

} // namespace pixmora
