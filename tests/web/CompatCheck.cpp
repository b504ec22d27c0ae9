// The browser build's stand-ins for its compiler library's gaps, checked where they are used (run
// under node by scripts/web-test.sh): the shortest float spelling against the standard's (the cases'
// texts are what a full library prints), reading floats back, pooled maps and bit_cast.
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <memory_resource>
#include <string>
#include <system_error>

namespace {

// Compares library calls with fixed expected results and turns the outcome into the exit code.
// Formatting and parsing cases go through two templated helpers, while the pool, bit_cast and
// round-trip checks are made directly in main. Every comparison ends in one function that counts
// mismatches in this shared counter, and main reads it last. A mismatch does not stop the run, so
// one run reports them all.
int failures = 0;

void Check(bool ok, const std::string& what) {
    if (ok) return;
    ++failures;
    std::printf("FAIL %s\n", what.c_str());
}

// to_chars writes no terminator, so the string is built from the range up to end. T must stay the
// type under test: 0.1f widened to double would spell 0.10000000149011612, not 0.1.
template <class T>
void Spelled(T value, const char* expected) {
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    const std::string got = ec == std::errc() ? std::string(buf, end) : "<error>";
    Check(got == expected, std::string("to_chars: expected ") + expected + ", got " + got);
}

// Checks the error code, the count of characters consumed and, only on success, the value;
// expected is ignored in failing cases.
template <class T>
void Read(const char* text, std::errc ec, size_t used, T expected) {
    // No successful case expects -7, so a call that reports success without storing a number is
    // caught.
    T value = -7;
    const auto r = std::from_chars(text, text + std::strlen(text), value);
    const bool same = std::isnan(expected) ? std::isnan(value) : value == expected;
    Check(r.ec == ec && static_cast<size_t>(r.ptr - text) == used && (ec != std::errc() || same),
          std::string("from_chars \"") + text + "\": used " + std::to_string(r.ptr - text) + ", value " +
              std::to_string(value));
}

}  // namespace

int main() {
    // The shorter of fixed and scientific wins: 1e15 takes 5 characters instead of 16, while
    // 123456789012345683968 takes 21 against 22 for 1.2345678901234568e+20.
    const struct { double v; const char* text; } doubles[] = {
        {10, "10"}, {2.5, "2.5"}, {0.1, "0.1"}, {0.1 + 0.2, "0.30000000000000004"}, {1e21, "1e+21"},
        {1e-7, "1e-07"}, {123456789012345678901.0, "123456789012345683968"}, {-0.0, "-0"},
        {5e-324, "5e-324"}, {1.7976931348623157e308, "1.7976931348623157e+308"}, {100, "100"},
        {1e15, "1e+15"}, {123.456, "123.456"}, {-0.00001234, "-1.234e-05"}, {12345678.9, "12345678.9"},
        {std::numeric_limits<double>::infinity(), "inf"}, {-std::numeric_limits<double>::infinity(), "-inf"},
    };
    for (const auto& c : doubles) Spelled(c.v, c.text);
    const struct { float v; const char* text; } floats[] = {
        {0.1f, "0.1"}, {16777216.f, "16777216"}, {1e10f, "1e+10"}, {3.4028235e38f, "3.4028235e+38"},
        {1.5f, "1.5"}, {1e-10f, "1e-10"}, {7.0e7f, "7e+07"},
    };
    for (const auto& c : floats) Spelled(c.v, c.text);
    char tiny[2];
    Check(std::to_chars(tiny, tiny + 2, 0.125).ec == std::errc::value_too_large, "to_chars: a short buffer says so");

    Read<double>("2.5", std::errc(), 3, 2.5);
    // Parsing stops at the x, after 6 characters, and -0.5e2 gives -50.
    Read<double>("-0.5e2x", std::errc(), 6, -50);
    Read<double>("1e", std::errc(), 1, 1);            // an exponent without digits is not part of it
    Read<double>("0x10", std::errc(), 1, 0);          // no hex prefix in the general form
    Read<double>("inf", std::errc(), 3, std::numeric_limits<double>::infinity());
    Read<double>("nan(1)", std::errc(), 6, std::nan(""));
    Read<double>(" 1", std::errc::invalid_argument, 0, 0);  // no leading space
    Read<double>("+1", std::errc::invalid_argument, 0, 0);  // no plus sign
    Read<double>("", std::errc::invalid_argument, 0, 0);
    // Out of range still consumes the whole number, here 5 characters, unlike invalid input, which
    // consumes none.
    Read<double>("1e999", std::errc::result_out_of_range, 5, 0);
    Read<float>("0.1", std::errc(), 3, 0.1f);
    Read<float>("1e50", std::errc::result_out_of_range, 4, 0);
    for (const auto& c : doubles) {  // what is written reads back to the same number
        char buf[64];
        const auto w = std::to_chars(buf, buf + sizeof buf, c.v);
        double back = 0;
        std::from_chars(buf, w.ptr, back);
        // A NaN added to the table would fail here, since it never equals itself.
        Check(back == c.v, std::string("round trip of ") + c.text);
    }

    {
        // Declared before the maps so that it outlives them; their nodes live in its memory.
        std::pmr::unsynchronized_pool_resource pool;
        std::pmr::map<int, std::string> a(&pool);
        for (int i = 0; i < 1000; ++i) a[i] = std::to_string(i);
        // Freeing 500 nodes and inserting 500 again makes the pool handle returned blocks.
        for (int i = 0; i < 1000; i += 2) a.erase(i);
        for (int i = 0; i < 1000; i += 2) a[i] = "again";
        Check(a.size() == 1000 && a[1] == "1" && a[2] == "again", "a pooled map keeps its entries");
        std::pmr::map<int, std::string> b(&pool);
        // Copy assignment leaves b on the resource it was constructed with; clearing a afterwards
        // shows that b has its own nodes.
        b = a;
        a.clear();
        Check(b.size() == 1000 && b.get_allocator().resource() == &pool, "a copy on the same pool keeps its entries");
    }

    Check(std::bit_cast<uint32_t>(1.0f) == 0x3f800000u, "bit_cast of 1.0f");
    Check(std::bit_cast<double>(std::bit_cast<uint64_t>(-2.5)) == -2.5, "bit_cast both ways");

    if (failures == 0) std::printf("the compatibility layer holds\n");
    return failures == 0 ? 0 : 1;
}
