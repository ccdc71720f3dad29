{ The checking service library, bound at run time: the records and callbacks
  of lexmend.h, the library loaded from the package's own folders first and
  then by the system's usual search, its entry points resolved by name and
  INITDLL called with the expert's registry key. Every call runs with the
  floating-point exceptions masked as the IDE masks them, and an error the
  library records comes back as an exception (EAbort when it is silent). }
unit LexmendBinding;

{$mode objfpc}{$H+}

interface

uses
  SysUtils, Math, DynLibs;

const
  LexmendLibraryName = 'liblexmend.so';
  LexmendRegistryKey = 'Software\Vantorel\LexmendForDelphi';
  { The oldest library whose records and entry points this binding knows. }
  LexmendMinimumVersion = $01010000;

  LexmendErrorNone = 0;
  LexmendError = 1;
  LexmendErrorSilent = 2;

  LanguagePascal = 0;

type
  TSelectWordProc = procedure(Word: PChar; Line, Column: LongInt; UserData: PtrInt); cdecl;
  TReplaceTextProc = procedure(Reserved, NewText: PChar; Line, Column: LongInt;
    UserData: PtrInt); cdecl;

  TSourceCheckRequest = packed record
    Size: LongInt;
    Source: PChar;
    Language: LongInt;
    ShowViewer: Byte;
    StartLine: LongInt;
    StartColumn: LongInt;
    OnSelectWord: TSelectWordProc;
    OnReplaceText: TReplaceTextProc;
    UserData: PtrInt;
  end;

  PPropertyCheckRequest = ^TPropertyCheckRequest;
  TPropertyCheckRequest = packed record
    Reserved: LongInt;
    Value: PChar;
    Caption: PChar;
    ClassName: PChar;
    PropName: PChar;
    ProjectFile: PChar;
    NoExclusion: Byte;
    CallerData: PtrInt;
    Changed: Byte;
    NewValue: PChar;
    Cancelled: Byte;
    Excluded: Byte;
  end;

  { The result of one property check, the library's out fields copied. }
  TPropertyCheckResult = record
    Changed: Boolean;
    Cancelled: Boolean;
    Excluded: Boolean;
    NewValue: string;
  end;

  TCheckPropertyFunc = function(Request: PPropertyCheckRequest): LongInt; cdecl;
  TProcessSourceFunc = function(Request: TSourceCheckRequest): LongInt; cdecl;
  TVersionFunc = function: LongWord; cdecl;
  TInitDllProc = procedure(Key: PChar); cdecl;
  TShowOptionsFunc = function(Flag: LongInt; ProjectFile: PChar): LongInt; cdecl;
  TLastErrorFunc = function(Buffer: PChar; BufferSize: LongInt): LongInt; cdecl;

  ELexmendLibrary = class(Exception);

  { One bound library. Bind never raises: it returns False and keeps the
    message in LoadError, so that the IDE disables the menu and shows it. }
  TLexmendLibrary = class
  private
    FHandle: TLibHandle;
    FLoadError: string;
    FLoadedFrom: string;
    FCheckProperty: TCheckPropertyFunc;
    FProcessSource: TProcessSourceFunc;
    FVersion: TVersionFunc;
    FInitDll: TInitDllProc;
    FShowOptions: TShowOptionsFunc;
    FLastError: TLastErrorFunc;
    procedure ClearEntries;
    procedure RaiseLastError;
  public
    destructor Destroy; override;
    { Tries each folder of Folders (empty entries skipped), then the bare
      file name. }
    function Bind(const Folders: array of string; const FileName, RegistryKey: string): Boolean;
    procedure Unbind;
    function Loaded: Boolean;
    function HasProcessSource: Boolean;
    function HasCheckProperty: Boolean;
    function HasShowOptions: Boolean;
    { 0 without the library. }
    function Version: LongWord;
    procedure ProcessSource(const Source: string; StartLine, StartColumn: LongInt;
      OnSelectWord: TSelectWordProc; OnReplaceText: TReplaceTextProc; UserData: PtrInt);
    function CheckProperty(const Value, Caption, AClassName, PropName, ProjectFile: string;
      NoExclusion: Boolean; CallerData: PtrInt): TPropertyCheckResult;
    function ShowOptions(const ProjectFile: string): Boolean;
    property LoadError: string read FLoadError;
    property LoadedFrom: string read FLoadedFrom;
  end;

{ "1.1.0" for $01010000. }
function FormatLexmendVersion(V: LongWord): string;

{ The mask the IDE runs with: every floating-point exception masked. }
procedure SetIdeExceptionMask;

implementation

const
  AllExceptions = [exInvalidOp, exDenormalized, exZeroDivide, exOverflow, exUnderflow,
    exPrecision];

function FormatLexmendVersion(V: LongWord): string;
begin
  Result := Format('%d.%d.%d', [V shr 24, (V shr 16) and $FF, (V shr 8) and $FF]);
end;

procedure SetIdeExceptionMask;
begin
  SetExceptionMask(AllExceptions);
end;

function LoadErrorMessage(const FileName, Why: string): string;
begin
  Result := 'Error loading ' + FileName + ' (' + Why + '); install it on the library search path';
end;

destructor TLexmendLibrary.Destroy;
begin
  Unbind;
  inherited Destroy;
end;

procedure TLexmendLibrary.ClearEntries;
begin
  FCheckProperty := nil;
  FProcessSource := nil;
  FVersion := nil;
  FInitDll := nil;
  FShowOptions := nil;
  FLastError := nil;
end;

function TLexmendLibrary.Bind(const Folders: array of string;
  const FileName, RegistryKey: string): Boolean;
var
  Folder, Why: string;
  Saved: TFPUExceptionMask;
  V: LongWord;
begin
  Unbind;
  FLoadError := '';
  Why := 'not found';
  for Folder in Folders do
  begin
    if Folder = '' then
      Continue;
    FLoadedFrom := IncludeTrailingPathDelimiter(Folder) + FileName;
    if FileExists(FLoadedFrom) then
    begin
      FHandle := LoadLibrary(FLoadedFrom);
      if FHandle <> NilHandle then
        Break;
      Why := GetLoadErrorStr;
    end;
  end;
  if FHandle = NilHandle then
  begin
    FLoadedFrom := FileName;
    FHandle := LoadLibrary(FileName);
    if FHandle = NilHandle then
    begin
      Why := GetLoadErrorStr;
      if Why = '' then
        Why := 'not found';
      FLoadError := LoadErrorMessage(FileName, Why);
      FLoadedFrom := '';
      Exit(False);
    end;
  end;
  FCheckProperty := TCheckPropertyFunc(GetProcedureAddress(FHandle, 'CheckProperty'));
  FProcessSource := TProcessSourceFunc(GetProcedureAddress(FHandle, 'ProcessSource'));
  FVersion := TVersionFunc(GetProcedureAddress(FHandle, 'version'));
  FInitDll := TInitDllProc(GetProcedureAddress(FHandle, 'INITDLL'));
  FShowOptions := TShowOptionsFunc(GetProcedureAddress(FHandle, 'ShowOptions'));
  FLastError := TLastErrorFunc(GetProcedureAddress(FHandle, 'LexmendLastError'));
  if FInitDll = nil then
  begin
    FLoadError := 'Could not get address for INITDLL in "' + FileName + '"';
    Unbind;
    Exit(False);
  end;
  V := Version;
  if (V < LexmendMinimumVersion) or (FLastError = nil) then
  begin
    FLoadError := LoadErrorMessage(FileName, 'version ' + FormatLexmendVersion(V) + ' is too old, ' +
      FormatLexmendVersion(LexmendMinimumVersion) + ' or later is needed');
    Unbind;
    Exit(False);
  end;
  Saved := GetExceptionMask;
  SetExceptionMask(AllExceptions);
  try
    FInitDll(PChar(RegistryKey));
  finally
    SetExceptionMask(Saved);
  end;
  try
    RaiseLastError;
  except
    on E: Exception do
    begin
      FLoadError := E.Message;
      Unbind;
      Exit(False);
    end;
  end;
  Result := True;
end;

procedure TLexmendLibrary.Unbind;
begin
  if FHandle <> NilHandle then
    UnloadLibrary(FHandle);
  FHandle := NilHandle;
  FLoadedFrom := '';
  ClearEntries;
end;

function TLexmendLibrary.Loaded: Boolean;
begin
  Result := FHandle <> NilHandle;
end;

function TLexmendLibrary.HasProcessSource: Boolean;
begin
  Result := FProcessSource <> nil;
end;

function TLexmendLibrary.HasCheckProperty: Boolean;
begin
  Result := FCheckProperty <> nil;
end;

function TLexmendLibrary.HasShowOptions: Boolean;
begin
  Result := FShowOptions <> nil;
end;

function TLexmendLibrary.Version: LongWord;
begin
  if FVersion = nil then
    Exit(0);
  Result := FVersion();
end;

procedure TLexmendLibrary.RaiseLastError;
var
  Buffer: array[0..1023] of Char;
begin
  if FLastError = nil then
    Exit;
  Buffer[0] := #0;
  case FLastError(@Buffer[0], SizeOf(Buffer)) of
    LexmendError: raise ELexmendLibrary.Create(StrPas(@Buffer[0]));
    LexmendErrorSilent: Abort;
  end;
end;

procedure TLexmendLibrary.ProcessSource(const Source: string; StartLine, StartColumn: LongInt;
  OnSelectWord: TSelectWordProc; OnReplaceText: TReplaceTextProc; UserData: PtrInt);
var
  Request: TSourceCheckRequest;
  Saved: TFPUExceptionMask;
begin
  if FProcessSource = nil then
    Exit;
  FillChar(Request, SizeOf(Request), 0);
  Request.Size := SizeOf(Request);
  Request.Source := PChar(Source);
  Request.Language := LanguagePascal;
  Request.ShowViewer := 0;
  Request.StartLine := StartLine;
  Request.StartColumn := StartColumn;
  Request.OnSelectWord := OnSelectWord;
  Request.OnReplaceText := OnReplaceText;
  Request.UserData := UserData;
  Saved := GetExceptionMask;
  SetExceptionMask(AllExceptions);
  try
    FProcessSource(Request);
  finally
    SetExceptionMask(Saved);
  end;
  RaiseLastError;
end;

function TLexmendLibrary.CheckProperty(const Value, Caption, AClassName, PropName,
  ProjectFile: string; NoExclusion: Boolean; CallerData: PtrInt): TPropertyCheckResult;
var
  Request: TPropertyCheckRequest;
  Saved: TFPUExceptionMask;
begin
  Result.Changed := False;
  Result.Cancelled := False;
  Result.Excluded := False;
  Result.NewValue := '';
  if FCheckProperty = nil then
    Exit;
  FillChar(Request, SizeOf(Request), 0);
  Request.Reserved := 4;
  Request.Value := PChar(Value);
  Request.Caption := PChar(Caption);
  Request.ClassName := PChar(AClassName);
  Request.PropName := PChar(PropName);
  Request.ProjectFile := PChar(ProjectFile);
  Request.NoExclusion := Ord(NoExclusion);
  Request.CallerData := CallerData;
  Saved := GetExceptionMask;
  SetExceptionMask(AllExceptions);
  try
    FCheckProperty(@Request);
  finally
    SetExceptionMask(Saved);
  end;
  RaiseLastError;
  Result.Changed := (Request.Changed <> 0) and (Request.NewValue <> nil);
  Result.Cancelled := Request.Cancelled <> 0;
  Result.Excluded := Request.Excluded <> 0;
  if Result.Changed then
    Result.NewValue := StrPas(Request.NewValue);
end;

function TLexmendLibrary.ShowOptions(const ProjectFile: string): Boolean;
var
  Saved: TFPUExceptionMask;
  R: LongInt;
begin
  if FShowOptions = nil then
    Exit(False);
  Saved := GetExceptionMask;
  SetExceptionMask(AllExceptions);
  try
    R := FShowOptions(0, PChar(ProjectFile));
  finally
    SetExceptionMask(Saved);
  end;
  RaiseLastError;
  Result := R <> 0;
end;

end.
