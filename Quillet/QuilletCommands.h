#pragma once

#include <cstdint>

// The commands of Quillet's menus and of the tree's context menus, by their numbers.
namespace QuilletCommand
{
constexpr int32_t kNew = 57600;
constexpr int32_t kOpen = 57601;
constexpr int32_t kSave = 57603;
constexpr int32_t kSaveToFolder = 32775;
constexpr int32_t kProperties = 32805;
constexpr int32_t kExit = 32776;
constexpr int32_t kAbout = 16;

constexpr int32_t kEditIdentity = 32779;
constexpr int32_t kAddBlock = 32780;
constexpr int32_t kPasteBlockAtFront = 32829;
constexpr int32_t kEditBlock = 32787;
constexpr int32_t kInsertBlock = 32806;
constexpr int32_t kCutBlock = 32807;
constexpr int32_t kCopyBlock = 32808;
constexpr int32_t kDeleteBlock = 32809;
constexpr int32_t kPasteBlock = 32810;
constexpr int32_t kInsertRegisterInBlock = 32811;
constexpr int32_t kPasteRegisterInBlock = 32827;
constexpr int32_t kAddRegisterSet = 32812;
constexpr int32_t kPasteRegisterSet = 32826;
constexpr int32_t kEditRegisterSet = 32821;
constexpr int32_t kCutRegisterSet = 32820;
constexpr int32_t kCopyRegisterSet = 32822;
constexpr int32_t kDeleteRegisterSet = 32823;
constexpr int32_t kInsertRegister = 32815;
constexpr int32_t kCutRegister = 32814;
constexpr int32_t kCopyRegister = 32816;
constexpr int32_t kDeleteRegister = 32817;
constexpr int32_t kPasteRegister = 32819;

// The context menus by item kind.
constexpr int32_t kRootMenu = 144;
constexpr int32_t kBlockMenu = 148;
constexpr int32_t kRegisterSetMenu = 149;
constexpr int32_t kRegisterMenu = 147;
} // namespace QuilletCommand
