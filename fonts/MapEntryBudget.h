// The entries that the fonts' CMaps, ToUnicode maps and CID width tables
// hold at one time, counted across all fonts alive. Each table is bounded
// on its own, but one stream or width array can be named by any number of
// font dictionaries, and each font reads its own copy: the shared budget
// keeps a small file from holding a bounded table many thousand times over.
// A table takes its entries as it reads them and gives them back when it is
// destroyed; once the budget is spent, tables read no further entries.
#pragma once

class MapEntryBudget {
public:
    // One more entry; false (nothing taken) when the budget is spent.
    static bool take();
    static void giveBack(long entries);
    static long inUse() { return used; }
    // The budget; tests lower it.
    static void setLimit(long entries) { limit = entries; }
    static constexpr long defaultLimit = 2000000;

private:
    static long used;
    static long limit;
};
