// ParseEntryTime, the time of an Entries line. Two properties: any text is read within its bounds and a
// text read as a time names a real weekday and month; and a time written the way the client writes it
// ("Thu Mar  3 14:05:09 2005", made from the input's first bytes) reads back field by field.
#include "fuzz_support.h"
#include "workcopy/entries.h"

#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The text in a buffer of exactly its size, so that a read past its end is caught.
    const std::string text(reinterpret_cast<const char*>(data), size);
    corvane::SYSTEMTIME time;
    if (corvane::ParseEntryTime(text, time)) {
        FUZZ_CHECK(time.dayOfWeek <= 6);
        FUZZ_CHECK(time.month >= 1 && time.month <= 12);
    }
    FUZZ_CHECK(time.milliseconds == 0);

    if (size < 8) return 0;
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    corvane::SYSTEMTIME want;
    want.dayOfWeek = static_cast<std::uint16_t>(data[0] % 7);
    want.month = static_cast<std::uint16_t>(1 + data[1] % 12);
    want.day = static_cast<std::uint16_t>(1 + data[2] % 31);
    want.hour = static_cast<std::uint16_t>(data[3] % 24);
    want.minute = static_cast<std::uint16_t>(data[4] % 60);
    want.second = static_cast<std::uint16_t>(data[5] % 61); // a leap second too
    want.year = static_cast<std::uint16_t>(1970 + (data[6] | data[7] << 8) % 8030);
    char written[64];
    std::snprintf(written, sizeof written, "%s %s %2d %02d:%02d:%02d %d", kDays[want.dayOfWeek],
                  kMonths[want.month - 1], want.day, want.hour, want.minute, want.second, want.year);
    corvane::SYSTEMTIME got;
    FUZZ_CHECK(corvane::ParseEntryTime(written, got));
    FUZZ_CHECK(got.dayOfWeek == want.dayOfWeek && got.month == want.month && got.day == want.day);
    FUZZ_CHECK(got.hour == want.hour && got.minute == want.minute && got.second == want.second);
    FUZZ_CHECK(got.year == want.year);
    FUZZ_CHECK(corvane::SameEntryTime(got, want));
    return 0;
}
