#pragma once

#include <iconv.h>

#include <stdexcept>
#include <string>
#include <string_view>

#include "TextEncoding.h"

// Text made into the bytes of an encoding by the C library's iconv, which
// shares nothing with the editor's own tables.
inline std::string Iconv(std::string_view utf8, std::string_view to) {
    const iconv_t converter = iconv_open(std::string(to).c_str(), "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error("no iconv for " + std::string(to));
    std::string in(utf8);
    std::string out(in.size() * 4 + 16, '\0');
    char* inAt = in.data();
    char* outAt = out.data();
    std::size_t inLeft = in.size();
    std::size_t outLeft = out.size();
    const std::size_t done = iconv(converter, &inAt, &inLeft, &outAt, &outLeft);
    iconv_close(converter);
    if (done == static_cast<std::size_t>(-1)) throw std::runtime_error("iconv cannot convert");
    out.resize(out.size() - outLeft);
    return out;
}

// Russian prose, long enough for a statistical guess, that every Cyrillic
// encoding can hold.
inline constexpr std::string_view RussianText =
    "Съешь же ещё этих мягких французских булок, да выпей чаю. В чащах юга жил бы цитрус? "
    "Да, но фальшивый экземпляр! Широкая электрификация южных губерний даст мощный толчок "
    "подъёму сельского хозяйства. Любя, съешь щипцы, - вздохнёт мэр, - кайф жгуч. "
    "Эта страница рассказывает о том, как устроен редактор и как открыть в нём файл, "
    "сохранить его и не потерять ни одной буквы текста, написанного пользователем.";

// French and German prose for Windows-1252.
inline constexpr std::string_view WesternText =
    "Le cœur déçu mais l'âme plutôt naïve, Louÿs rêva de crapaüter en canoë au delà des îles, "
    "près du mälström où brûlent les novæ. Zwölf Boxkämpfer jagen Viktor quer über den großen "
    "Sylter Deich. Falsches Üben von Xylophonmusik quält jeden größeren Zwerg. "
    "À bientôt, garçon ; l'été prochain, nous irons à la fête du château.";

inline std::string Page(std::string_view head, std::string_view body) {
    return "<html><head>" + std::string(head) + "<title>t</title></head>\n<body>\n<p>" +
           std::string(body) + "</p>\n</body></html>\n";
}

// iconv knows each encoding of the editor by the editor's name for it.
inline std::string IconvName(TTextEncoding encoding) { return std::string(EncodingName(encoding)); }
