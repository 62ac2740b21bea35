// ko_data, a value that can save itself to a flat buffer and load itself back, and ko_string,
// an owned zero-terminated byte string. Texts are bytes in the system's code page (Shift-JIS);
// nothing here converts or interprets them, and every length counts bytes.
#pragma once

#include <cstdint>

class ko_data {
public:
    virtual uint32_t byte_size() = 0;
    virtual uint32_t save_to(char* buffer) = 0;
    virtual uint32_t load_from(const char* buffer) = 0;

protected:
    // Objects are destroyed through their own type, never through ko_data.
    ~ko_data() = default;
};

class ko_string : public ko_data {
public:
    // Both copy the text into storage of their own; no storage raises ko_string 19 / 26.
    explicit ko_string(const char* text);
    ko_string(const ko_string& other);
    ko_string& operator=(const ko_string&) = delete;
    ~ko_string();

    // Replaces the text (which must lie outside this string). No storage raises ko_string 39
    // and leaves the string without text: it may then only be destroyed.
    ko_string& assign(const char* text);

    const char* text() const { return chars; }
    uint32_t length() { return text_length(chars); }

    // Slots 1 to 3: the text with its zero byte, nothing more.
    uint32_t byte_size() override;
    uint32_t save_to(char* buffer) override;
    uint32_t load_from(const char* buffer) override;

    // Slots 4 to 12: byte-string primitives that use only their arguments. Derived classes may
    // change how texts are measured and copied; the string's own operations call them through
    // the table, except the two constructors.
    virtual uint32_t text_size(const char* text);
    virtual uint32_t text_length(const char* text);
    virtual uint32_t joined_size(const char* a, const char* b);
    virtual char* copy_text(char* destination, const char* source);
    virtual char* append_text(char* destination, const char* source);
    virtual void clear_text(char* destination);
    virtual uint32_t size_for_length(uint32_t length);
    virtual int32_t compare_first(const char* a, const char* b);
    virtual int32_t is_empty_text(const char* text);

private:
    void init_from(const char* text, uint32_t line);

    char* chars;
};
