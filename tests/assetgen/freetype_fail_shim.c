/* Preloaded into the data generator (LD_PRELOAD): one FreeType call fails, as on a damaged font
   or a FreeType that runs out of memory. FREETYPE_SHIM_FAIL names it:
     FT_Outline_EmboldenXY, FT_Outline_New, FT_Render_Glyph   every call fails;
     FT_Load_Char:CODE                                         loading that character fails;
     FT_Get_Char_Index:CODE                                    the font has no glyph for it;
     FT_New_Face:FILE                                          opening a path ending in FILE fails.
   Every other call goes through to FreeType. Each failure is said on stderr. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* The few types used, without the headers: only integers and pointers pass through. */
typedef int FT_Error;
typedef long FT_Pos;
typedef unsigned long FT_ULong;
typedef int FT_Int32;
typedef unsigned int FT_UInt;
typedef int FT_Int;
typedef long FT_Long;
#define kSomeError 0x40 /* FT_Err_Out_Of_Memory */

static const char* Failing(const char* name) {
  const char* fail = getenv("FREETYPE_SHIM_FAIL");
  const size_t n = strlen(name);
  if (!fail || strncmp(fail, name, n) != 0) return NULL;
  if (fail[n] == '\0') return "";
  return fail[n] == ':' ? fail + n + 1 : NULL;
}

static void* Real(const char* name) {
  void* f = dlsym(RTLD_NEXT, name);
  if (!f) {
    fprintf(stderr, "freetype shim: no %s to call\n", name);
    abort();
  }
  return f;
}

FT_Error FT_Outline_EmboldenXY(void* outline, FT_Pos x, FT_Pos y) {
  if (Failing("FT_Outline_EmboldenXY")) {
    fprintf(stderr, "freetype shim: FT_Outline_EmboldenXY fails\n");
    return kSomeError;
  }
  return ((FT_Error(*)(void*, FT_Pos, FT_Pos))Real("FT_Outline_EmboldenXY"))(outline, x, y);
}

FT_Error FT_Outline_New(void* library, FT_UInt points, FT_Int contours, void* outline) {
  if (Failing("FT_Outline_New")) {
    fprintf(stderr, "freetype shim: FT_Outline_New fails\n");
    return kSomeError;
  }
  return ((FT_Error(*)(void*, FT_UInt, FT_Int, void*))Real("FT_Outline_New"))(library, points, contours, outline);
}

FT_Error FT_Render_Glyph(void* slot, int mode) {
  if (Failing("FT_Render_Glyph")) {
    fprintf(stderr, "freetype shim: FT_Render_Glyph fails\n");
    return kSomeError;
  }
  return ((FT_Error(*)(void*, int))Real("FT_Render_Glyph"))(slot, mode);
}

FT_Error FT_Load_Char(void* face, FT_ULong code, FT_Int32 flags) {
  const char* which = Failing("FT_Load_Char");
  if (which && *which && strtoul(which, NULL, 0) == code) {
    fprintf(stderr, "freetype shim: FT_Load_Char fails on %lu\n", code);
    return kSomeError;
  }
  return ((FT_Error(*)(void*, FT_ULong, FT_Int32))Real("FT_Load_Char"))(face, code, flags);
}

FT_UInt FT_Get_Char_Index(void* face, FT_ULong code) {
  const char* which = Failing("FT_Get_Char_Index");
  if (which && *which && strtoul(which, NULL, 0) == code) {
    fprintf(stderr, "freetype shim: FT_Get_Char_Index fails on %lu\n", code);
    return 0;
  }
  return ((FT_UInt(*)(void*, FT_ULong))Real("FT_Get_Char_Index"))(face, code);
}

FT_Error FT_New_Face(void* library, const char* path, FT_Long index, void* face) {
  const char* which = Failing("FT_New_Face");
  const size_t n = which ? strlen(which) : 0, p = strlen(path);
  if (which && n > 0 && p >= n && strcmp(path + p - n, which) == 0) {
    fprintf(stderr, "freetype shim: FT_New_Face fails on %s\n", path);
    return kSomeError;
  }
  return ((FT_Error(*)(void*, const char*, FT_Long, void*))Real("FT_New_Face"))(library, path, index, face);
}
