/*
 * Keeps one allocated copy of a zero-terminated text, sized to its bytes plus the zero, and
 * replaces it whole on each assignment. The operations measure and copy through virtual primitives
 * that a derived class may change, while the constructors name this class's own versions. A null
 * block from ko_allocate becomes a ko_error with code 1 and the line of the place that asked.
 */
#include "ko_string.h"

#include <cstring>

#include "error_places.h"
#include "ko_alloc.h"
#include "ko_error.h"

ko_string::ko_string(const char* text) : chars(nullptr) {
    init_from(text, place::ko_string::construct);
}

ko_string::ko_string(const ko_string& other) : ko_data(other), chars(nullptr) {
    init_from(other.chars, place::ko_string::copy);
}

// The constructors measure and copy with this class's own primitives, not through the table.
void ko_string::init_from(const char* text, uint32_t line) {
    uint32_t n = ko_string::text_size(text);
    chars = static_cast<char*>(ko_allocate(n));
    // A throw here leaves the object unconstructed, so its destructor does not run; chars is null
    // and there is nothing to release.
    if (chars == nullptr) throw ko_error(1, place::ko_string::source, line);
    ko_string::copy_text(chars, text);
}

ko_string::~ko_string() { ko_release(chars); }

ko_string& ko_string::assign(const char* text) {
    ko_release(chars);
    // Must be null before anything below can throw, or the destructor would release the old block
    // a second time.
    chars = nullptr;
    uint32_t n = text_size(text);
    chars = static_cast<char*>(ko_allocate(n));
    if (chars == nullptr) throw ko_error(1, place::ko_string::source, place::ko_string::assign);
    copy_text(chars, text);
    return *this;
}

uint32_t ko_string::byte_size() { return text_size(chars); }

uint32_t ko_string::save_to(char* buffer) {
    copy_text(buffer, chars);
    // Measured on the copy, so the answer follows what copy_text put into the buffer.
    return text_size(buffer);
}

uint32_t ko_string::load_from(const char* buffer) {
    assign(buffer);
    return text_size(chars);
}

uint32_t ko_string::text_size(const char* text) {
    return static_cast<uint32_t>(std::strlen(text)) + 1;
}

uint32_t ko_string::text_length(const char* text) {
    return static_cast<uint32_t>(std::strlen(text));
}

uint32_t ko_string::joined_size(const char* a, const char* b) {
    // One zero byte serves both texts: "ab" and "cde" need 2 + 3 + 1 = 6.
    return text_length(a) + text_length(b) + 1;
}

char* ko_string::copy_text(char* destination, const char* source) {
    return std::strcpy(destination, source);
}

char* ko_string::append_text(char* destination, const char* source) {
    return std::strcat(destination, source);
}

void ko_string::clear_text(char* destination) { destination[0] = '\0'; }

uint32_t ko_string::size_for_length(uint32_t length) { return length + 1; }

int32_t ko_string::compare_first(const char* a, const char* b) {
    // The casts fix the sign where plain char is unsigned: byte 0x81 counts as -127, so against
    // "A" (65) the answer is -192.
    return static_cast<int32_t>(static_cast<signed char>(a[0])) -
           static_cast<int32_t>(static_cast<signed char>(b[0]));
}

int32_t ko_string::is_empty_text(const char* text) { return text[0] == '\0' ? 1 : 0; }
