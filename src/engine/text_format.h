// Composing shown text in a bank's 256-byte scratch string: numbers, money, tonnes, parsecs,
// dates and pieces of text. Every append stops at 255 characters; the NUL always follows.
#pragma once
#include <cstdint>

#include "platform/clock.h"

struct TextBank;

void ResetScratch(TextBank* bank);
void AppendChar(TextBank* bank, char c);
void AppendUnsigned(TextBank* bank, uint32_t value);
void AppendInt(TextBank* bank, int32_t value);
void AppendMoney(TextBank* bank, int32_t value);
void AppendTonnes(TextBank* bank, uint32_t value);
void AppendParsecs(TextBank* bank, int32_t hundredths);
void AppendDate(TextBank* bank, const SystemTime& time);
void AppendTextLine(TextBank* bank, uint32_t line);
void AppendString(TextBank* bank, const char* text);
void AppendSpace(TextBank* bank);
void AppendDot(TextBank* bank);
