// List numbering: list definitions of up to nine levels, each level carrying the label's
// format, its character formatting and the indents of the numbered paragraph.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "base/object_list.h"
#include "base/string_list.h"
#include "base/ustring.h"
#include "model/props/chp.h"
#include "model/props/pap.h"
#include "model/props/prop_list.h"

namespace quarn {

class TQuarnNumberings;
class TQuarnNumberingsList;
class TQuarnPicture;
class TQuarnPictures;

enum TQuarnNumberingStyleType : uint8_t {
  anstNone,
  anstBullet,
  anstDecimal,
  anstDecimalParen,
  anstLowerRoman,
  anstUpperRoman,
  anstLowerLetter,
  anstLowerLetterParen,
  anstUpperLetter
};
extern const std::array<const char16_t*, 9> QuarnNumberingStyleTypeName;

// The style of a binary number-format code ("nfc": 0 decimal, 1 and 2 upper and lower roman, 3 and 4
// upper and lower letters, 23 a bullet, 255 none), as RTF and the Word 97-2003 format write it;
// formats that have no style of their own count in decimals.
TQuarnNumberingStyleType QuarnNumberingStyleOfNfc(int32_t ANfc);

enum TQuarnNumberingStyleExType : uint8_t {
  anstxDecimal,
  anstxUpperRoman,
  anstxLowerRoman,
  anstxUpperLetter,
  anstxLowerLetter,
  anstxOrdinal,
  anstxCardinalText,
  anstxOrdinalText,
  anstxHex,
  anstxChicago,
  anstxIdeographDigital,
  anstxJapaneseCounting,
  anstxAiueo,
  anstxIroha,
  anstxDecimalFullWidth,
  anstxDecimalHalfWidth,
  anstxJapaneseLegal,
  anstxJapaneseDigitalTenThousand,
  anstxDecimalEnclosedCircle,
  anstxDecimalFullWidth2,
  anstxAiueoFullWidth,
  anstxIrohaFullWidth,
  anstxDecimalZero,
  anstxBullet,
  anstxGanada,
  anstxChosung,
  anstxDecimalEnclosedFullstop,
  anstxDecimalEnclosedParen,
  anstxDecimalEnclosedCircleChinese,
  anstxIdeographEnclosedCircle,
  anstxIdeographTraditional,
  anstxIdeographZodiac,
  anstxIdeographZodiacTraditional,
  anstxTaiwaneseCounting,
  anstxIdeographLegalTraditional,
  anstxTaiwaneseCountingThousand,
  anstxTaiwaneseDigital,
  anstxChineseCounting,
  anstxChineseLegalSimplified,
  anstxChineseCountingThousand,
  anstxKoreanDigital,
  anstxKoreanCounting,
  anstxKoreanLegal,
  anstxKoreanDigital2,
  anstxVietnameseCounting,
  anstxRussianLower,
  anstxRussianUpper,
  anstxNone,
  anstxNumberInDash,
  anstxHebrew1,
  anstxHebrew2,
  anstxArabicAlpha,
  anstxArabicAbjad,
  anstxHindiVowels,
  anstxHindiConsonants,
  anstxHindiNumbers,
  anstxHindiCounting,
  anstxThaiLetters,
  anstxThaiNumbers,
  anstxThaiCounting
};

enum TQuarnMultilevelListStyle : uint8_t { amls_1_a_i, amls_1_1_1 };
extern const std::array<const char16_t*, 2> QuarnMultilevelListStyleName;
extern const std::array<TQuarnNumberingStyleType, 3> QuarnNumLevelStyleOrder_1_a_i;

// The levels a list definition can hold.
constexpr int32_t QuarnMaxNumberingLevels = 9;
// What follows a level's label before the paragraph's text (a level's Suffix).
constexpr int32_t QuarnListSuffixTab = 0;
constexpr int32_t QuarnListSuffixSpace = 1;
constexpr int32_t QuarnListSuffixNothing = 2;

// One level of a list definition.
class TQuarnNumbering : public TQuarnPropRefObj {
 public:
  TQuarnNumbering(TQuarnNumberings* AOwner, TQuarnNumberingsList* ANumList);
  ~TQuarnNumbering() override;

  int32_t GetId() const;
  void InitBullet(int32_t ALevel, const UString& ABulletText);
  void InitNumbering(int32_t ALevel, TQuarnNumberingStyleType AStyle);
  void InitMultilevel(TQuarnMultilevelListStyle AStyle, int32_t ALevel);
  // Shows APicture as the picture bullet (taking a use of it; a previous one is released).
  void AddPicture(TQuarnPicture* APicture);
  // Takes over the settings of another level: style, format (with its digit width), suffix, text,
  // alignment, start value, label and paragraph formatting and picture bullet. Level number and list stay.
  void Assign(const TQuarnNumbering* ANumbering);
  void GetDebugList(TStringList& AList, UStringView AIndent) const;

  int32_t Id() const { return GetId(); }
  int32_t Level() const { return FLevel; }
  void SetLevel(int32_t v) { FLevel = v; }
  TQuarnNumberingStyleType Style() const { return FStyle; }
  void SetStyle(TQuarnNumberingStyleType v) { FStyle = v; }
  TQuarnNumberingStyleExType StyleEx() const { return FStyleEx; }
  void SetStyleEx(TQuarnNumberingStyleExType v) { FStyleEx = v; }
  int32_t Suffix() const { return FSuffix; }
  void SetSuffix(int32_t v) { FSuffix = v; }
  const UString& Text() const { return FText; }
  void SetText(const UString& v) { FText = v; }
  TQuarnPapTextAlign Align() const { return FAlign; }
  void SetAlign(TQuarnPapTextAlign v) { FAlign = v; }
  int32_t StartVal() const { return FStartVal; }
  void SetStartVal(int32_t v) { FStartVal = v; }
  // A start the file wrote as 0: the level counts from 0. A start value of 0 alone is the one
  // a level gets when nothing names it, and counts from 1.
  bool StartsAtZero() const { return FStartsAtZero; }
  void SetStartsAtZero(bool v) { FStartsAtZero = v; }
  // The fewest digits a zero-padded level (anstxDecimalZero) writes its counter with: 0 is the
  // format's own two ("01"); a custom format's sample sets more ("001" three).
  int32_t DigitWidth() const { return FDigitWidth; }
  void SetDigitWidth(int32_t v) { FDigitWidth = v; }
  // Which outer level makes this level count from its start value again: -1 any outer level
  // (the usual outline), 0 none (the level counts on through the whole list), n a level 1 .. n
  // (counted from 1) but not the levels between.
  int32_t RestartAfter() const { return FRestartAfter; }
  void SetRestartAfter(int32_t v) { FRestartAfter = v; }
  TQuarnCHPX* CHPX() const { return FCHPX.get(); }
  TQuarnPAPX* PAPX() const { return FPAPX.get(); }
  TQuarnPicture* Picture() const { return FPicture; }
  TQuarnNumberings* Owner() const { return FOwner; }
  TQuarnNumberingsList* NumList() const { return FNumList; }

 private:
  void SetIndents(double AIndentLeft, double AIndentHanging);
  void ReleasePicture();
  TQuarnNumberings* FOwner;
  TQuarnNumberingsList* FNumList;
  int32_t FLevel = 0;
  TQuarnNumberingStyleType FStyle = anstBullet;
  TQuarnNumberingStyleExType FStyleEx = anstxDecimal;
  int32_t FSuffix = 0;
  UString FText;
  TQuarnPapTextAlign FAlign = oqptaLeft;
  int32_t FStartVal = 0;
  bool FStartsAtZero = false;
  int32_t FRestartAfter = -1;
  int32_t FDigitWidth = 0;
  std::unique_ptr<TQuarnCHPX> FCHPX;
  std::unique_ptr<TQuarnPAPX> FPAPX;
  TQuarnPicture* FPicture = nullptr;
};

// One list definition.
class TQuarnNumberingsList : public ObjectList<TQuarnNumbering> {
 public:
  explicit TQuarnNumberingsList(TQuarnNumberings* AOwner, int32_t AId = 0) : FOwner(AOwner), FId(AId) {}
  ~TQuarnNumberingsList() override;

  // A new level numbered by the current count.
  TQuarnNumbering* Add();
  // Adds levels until level ALevel exists; the last one added, or nullptr when it existed.
  TQuarnNumbering* Add(int32_t ALevel);
  // The level at AIndex clamped to 0..8 (the clamped level must exist).
  TQuarnNumbering* GetItems(int32_t AIndex) const;
  int32_t Index() const;
  TQuarnNumbering* MakeBullet(const UString& ABulletText);
  TQuarnNumbering* MakeNumbering(TQuarnNumberingStyleType AStyle);
  TQuarnNumbering* MakeMultilevel(TQuarnMultilevelListStyle AStyle);

  int32_t Id() const { return FId; }
  void SetId(int32_t v);
  TQuarnNumberings* Owner() const { return FOwner; }

 private:
  TQuarnNumberings* FOwner;
  int32_t FId;
};

// The numbering store of a document.
class TQuarnNumberings : public ObjectList<TQuarnNumberingsList> {
 public:
  TQuarnNumberings();
  TQuarnNumberings(const TQuarnNumberings&) = delete;
  TQuarnNumberings& operator=(const TQuarnNumberings&) = delete;
  ~TQuarnNumberings() override;

  // Level ALevel of list AId (the list created when missing); nullptr when the level existed.
  TQuarnNumbering* Add(int32_t AId, int32_t ALevel);
  // Level ALevel of list 0, a new level initialised as a bullet; an existing level is
  // returned as it is.
  TQuarnNumbering* Add(int32_t ALevel);
  TQuarnNumbering* AddOrGet(int32_t ALevel);
  TQuarnNumbering* AddNewBullet(const UString& ABulletText);
  TQuarnNumbering* AddNewNumbering(TQuarnNumberingStyleType AStyle);
  TQuarnNumbering* AddNewMultilevel(TQuarnMultilevelListStyle AStyle);
  TQuarnNumbering* Find(int32_t ALevel) const { return Find(0, ALevel); }
  TQuarnNumbering* Find(int32_t AId, int32_t ALevel) const;
  TQuarnNumberingsList* FindList(int32_t AId) const;
  TQuarnNumberingsList* GetItems(int32_t AIndex) const { return Items(AIndex); }
  // The id a new list definition gets: one above the largest id in the store (0 when empty).
  int32_t NextListId() const;
  void Assign(const TQuarnNumberings* ANumberings);

  TQuarnCHP* CHP() const { return FCHP.get(); }
  TQuarnPAP* PAP() const { return FPAP.get(); }
  double Indent() const { return FIndent; }
  void SetIndent(double v) { FIndent = v; }
  // The store of the picture-bullet pictures; owned.
  TQuarnPictures* PictBullets() const { return FPictBullets.get(); }

 protected:
  void Notify(TQuarnNumberingsList* AItem, TListNotification AAction) override;

 private:
  friend class TQuarnNumberingsList;
  TQuarnNumberingsList* NewList(int32_t AId);
  // The next list id, kept while lists are only added; a removal or a changed id makes the next
  // request scan the store once (readers and paste make a list per paragraph group).
  mutable int32_t FNextListId = 0;
  mutable bool FNextListIdKnown = false;
  std::unique_ptr<TQuarnCHP> FCHP;
  std::unique_ptr<TQuarnPAP> FPAP;
  double FIndent = 18.0;
  std::unique_ptr<TQuarnPictures> FPictBullets;
};

}  // namespace quarn
