// SPDX-License-Identifier: GPL-3.0-or-later
#include "tournament/OpponentTable.h"

#include <array>

namespace pisti {

namespace {

// Ids 1..26 women, 27..52 men, in both columns.
constexpr std::array<OpponentRow, OpponentTable::kCount> kRows = {{
    {1, "Ayşe K.", "Emily R."},      {2, "Fatma Y.", "Olivia S."},
    {3, "Elif Ş.", "Sophie T."},     {4, "Zeynep A.", "Charlotte W."},
    {5, "Özlem T.", "Grace H."},     {6, "Gülşen D.", "Amelia B."},
    {7, "Şule B.", "Jessica M."},    {8, "Çiğdem E.", "Hannah P."},
    {9, "Büşra Ö.", "Lucy C."},      {10, "Hülya Ç.", "Emma D."},
    {11, "Sevgi M.", "Chloe F."},    {12, "Derya G.", "Isabella G."},
    {13, "Nazlı S.", "Megan L."},    {14, "Gözde İ.", "Abigail N."},
    {15, "Merve U.", "Ella K."},     {16, "Selin Ü.", "Lily J."},
    {17, "Tuğba N.", "Ruby A."},     {18, "Esra H.", "Mia E."},
    {19, "Ebru V.", "Holly V."},     {20, "Pınar R.", "Zoe Y."},
    {21, "İpek L.", "Alice O."},     {22, "Dilek F.", "Katie U."},
    {23, "Songül P.", "Evie I."},    {24, "Yasemin C.", "Poppy Z."},
    {25, "Melike Z.", "Freya Q."},   {26, "Gülay O.", "Daisy W."},
    {27, "Mehmet Y.", "James W."},   {28, "Ahmet K.", "Oliver H."},
    {29, "Mustafa Ş.", "Harry B."},  {30, "Hüseyin A.", "Jack T."},
    {31, "İbrahim T.", "George S."}, {32, "Hasan D.", "Thomas C."},
    {33, "Ömer B.", "William R."},   {34, "Çağrı E.", "Charlie M."},
    {35, "Murat Ö.", "Daniel P."},   {36, "Oğuz Ç.", "Joseph K."},
    {37, "Emre M.", "Samuel L."},    {38, "Burak G.", "Henry D."},
    {39, "Serkan S.", "Edward F."},  {40, "Gökhan İ.", "Alexander G."},
    {41, "Uğur U.", "Benjamin N."},  {42, "Kemal Ü.", "Lucas J."},
    {43, "Barış N.", "Ethan A."},    {44, "Tolga H.", "Oscar E."},
    {45, "Özgür V.", "Leo V."},      {46, "Erkan R.", "Max Y."},
    {47, "Volkan L.", "Noah O."},    {48, "Selçuk F.", "Jacob U."},
    {49, "Cüneyt P.", "Arthur I."},  {50, "Doğan C.", "Freddie Z."},
    {51, "Levent Z.", "Theo Q."},    {52, "Şahin O.", "Archie B."},
}};

}  // namespace

// An id outside 1 to kCount falls back to the first row, so the index is always valid. The
// reference points into a constant table and stays valid for the whole run.
const OpponentRow& OpponentTable::Row(int id) {
    if (id < 1 || id > kCount) id = 1;
    return kRows[static_cast<std::size_t>(id - 1)];
}

// The second half of the ids restarts its numbering under "M": 7 gives "F07", 27 gives "M01" and
// 52 gives "M26". Unlike Row, this doesn't correct the id, so callers must pass 1 to kCount.
std::string OpponentTable::AvatarId(int id) {
    const bool man = id > kCount / 2;
    const int number = man ? id - kCount / 2 : id;
    std::string avatar(man ? "M" : "F");
    // Keeps the number at two digits, which OpponentPicker relies on when it cuts off the letter
    // to fill opponentAvatarId.
    if (number < 10) avatar += '0';
    avatar += std::to_string(number);
    return avatar;
}

// Both names sit in one row, so an id keeps its avatar and its half of the table in either
// language. Languages other than "TR" get the English name, and an id out of range gets the first
// row's.
std::string OpponentTable::Name(int id, std::string_view language) {
    const OpponentRow& row = Row(id);
    return language == "TR" ? row.turkishName : row.englishName;
}

}  // namespace pisti
