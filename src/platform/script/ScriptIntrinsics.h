#pragma once

// The routines the compiler builds in, because their parameters or results depend on the
// arguments' types or because they change the control flow.
enum TScriptIntrinsic : int {
  siExit = 1,
  siBreak,
  siContinue,
  siLength,
  siSetLength,
  siHigh,
  siLow,
  siInc,
  siDec,
  siOrd,
  siChr,
  siSucc,
  siPred,
  siAssigned,
  siInclude,
  siExclude,
  siCopy,
  siDelete,
  siInsert,
  siSizeOf,
  siAbs,
  siOdd,
  siSupports,
};
