{ The Lexmend menu of the IDE: binds the checking library when the package
  registers, builds the "Lexmend" menu before Help with its four check
  commands (IDE commands, so their keys can be changed in the key
  mappings), and runs the source check in the active editor and the form
  check in the designer through the library. Without a usable library the
  check items stay disabled and the reason is shown once the IDE is up. }
unit LexmendIde;

{$mode objfpc}{$H+}

interface

uses
  Classes, SysUtils, Forms, Controls, Dialogs, Graphics, LCLType, Menus, LResources,
  MenuIntf, IDECommands, SrcEditorIntf, LazIDEIntf, PackageIntf, PropEdits,
  ComponentEditors, LexmendBinding, LexmendFormWalk;

type
  TLexmendMenu = class
  private
    FLibrary: TLexmendLibrary;
    FBusy: Boolean;
    FListClasses: TStringList;
    FRoot: TIDEMenuSection;
    FCheckForm, FCheckSelected, FCheckSource, FCheckFromCursor: TIDEMenuCommand;
    FEditor: TSourceEditorInterface;
    FUndoDesigner: TComponentEditorDesigner;
    FUndoRoot: TComponent;
    FUndoGroupStarted: Boolean;
    procedure BindLibrary;
    procedure ShowLoadError(Data: PtrInt);
    procedure BuildMenu;
    procedure CheckEnabled(Sender: TObject);
    function CanCheckSource: Boolean;
    function CanCheckForm: Boolean;
    function ProjectFile: string;
    procedure RunSourceCheck(FromCursor: Boolean);
    procedure RunFormCheck(SelectedOnly: Boolean);
    procedure PropertyWritten(Instance: TPersistent; const PropName, OldValue, NewValue: string;
      IsList: Boolean);
    procedure CheckFormClick(Sender: TObject);
    procedure CheckSelectedClick(Sender: TObject);
    procedure CheckSourceClick(Sender: TObject);
    procedure CheckFromCursorClick(Sender: TObject);
    procedure OptionsClick(Sender: TObject);
    procedure ShortCutsClick(Sender: TObject);
    procedure EditorSwitchClick(Sender: TObject);
    procedure AboutClick(Sender: TObject);
  public
    constructor Create;
    destructor Destroy; override;
    { Runs a library call with the IDE's forms disabled; input queued for
      them meanwhile is dropped before they are enabled again. An error of
      the library is shown in a message box; False after an error or a
      silent end. }
    function RunModal(Call: TProcedure): Boolean;
    { One property the user asked for in the Object Inspector, checked
      whatever the exclusions say; True with NewValue when it was changed. }
    function CheckOneProperty(const Value, Path, AClassName, PropName: string;
      out NewValue: string): Boolean;
    property Library_: TLexmendLibrary read FLibrary;
  end;

var
  LexmendMenu: TLexmendMenu = nil;

procedure Register;

implementation

uses
  LexmendPropEdits
  {$IFDEF LCLGTK2}, gtk2, gdk2, gdk2x{$ENDIF};

const
  PackageName = 'lexmend_lazarus';
  SourceExtensions: array[0..4] of string = ('.pas', '.pp', '.dpr', '.lpr', '.inc');

function SetEnv(Name, Value: PChar; Overwrite: LongInt): LongInt; cdecl;
  external 'c' name 'setenv';
function GetEnv(Name: PChar): PChar; cdecl; external 'c' name 'getenv';

{ The library shows its dialogs through its X11 driver unless the user
  chose another one; the IDE's main window, as an X window id, is the
  window the driver stacks them above. }
procedure PassParentWindow;
{$IFDEF LCLGTK2}
var
  Widget: PGtkWidget;
  Id: PtrUInt;
{$ENDIF}
begin
  if (GetEnv('LEXMEND_UI') = nil) or (GetEnv('LEXMEND_UI')^ = #0) then
    SetEnv('LEXMEND_UI', 'x11', 1);
  {$IFDEF LCLGTK2}
  if (Application.MainForm = nil) or not Application.MainForm.HandleAllocated then
    Exit;
  Widget := PGtkWidget(Application.MainForm.Handle);
  if (Widget = nil) or (Widget^.window = nil) then
    Exit;
  Id := gdk_x11_drawable_get_xid(Widget^.window);
  SetEnv('LEXMEND_X11_PARENT', PChar(IntToStr(Id)), 1);
  {$ENDIF}
end;

{ The active source editor; the callbacks act on the editor the run
  started in. }
procedure SelectWord(Word: PChar; Line, Column: LongInt; UserData: PtrInt); cdecl;
var
  Editor: TSourceEditorInterface;
begin
  Editor := TLexmendMenu(UserData).FEditor;
  if Editor = nil then
    Exit;
  Editor.TopLine := Line + 1;
  { Logical (byte) columns, as the library counts them: tabs need no care. }
  Editor.SelectText(Point(Column + 1, Line + 1), Point(Column + 1 + StrLen(Word), Line + 1));
end;

procedure ReplaceText(Reserved, NewText: PChar; Line, Column: LongInt; UserData: PtrInt); cdecl;
var
  Editor: TSourceEditorInterface;
begin
  Editor := TLexmendMenu(UserData).FEditor;
  if Editor = nil then
    Exit;
  Editor.ReplaceText(Editor.BlockBegin, Editor.BlockEnd, StrPas(NewText));
end;

var
  PendingSource: string;
  PendingLine, PendingColumn: LongInt;

procedure CallProcessSource;
begin
  LexmendMenu.FLibrary.ProcessSource(PendingSource, PendingLine, PendingColumn, @SelectWord,
    @ReplaceText, PtrInt(LexmendMenu));
end;

constructor TLexmendMenu.Create;
begin
  inherited Create;
  FLibrary := TLexmendLibrary.Create;
  FListClasses := TStringList.Create;
  FListClasses.Sorted := True;
  FListClasses.Duplicates := dupIgnore;
  FListClasses.CaseSensitive := False;
  FListClasses.Add('TStrings');
  FListClasses.Add('TStringlist');
  FListClasses.Add('TMemoStrings');
  FListClasses.Add('TListBoxStrings');
  FListClasses.Add('TComboBoxStrings');
  BindLibrary;
  BuildMenu;
end;

destructor TLexmendMenu.Destroy;
begin
  FListClasses.Free;
  FLibrary.Free;
  inherited Destroy;
end;

procedure TLexmendMenu.BindLibrary;
var
  Pkg: TIDEPackage;
  PackageDir: string;
begin
  PackageDir := '';
  if PackageEditingInterface <> nil then
  begin
    Pkg := PackageEditingInterface.FindPackageWithName(PackageName);
    if Pkg <> nil then
      PackageDir := Pkg.DirectoryExpanded;
  end;
  { Beside the package's files, the IDE's folder, where an installation puts
    the library, then the library's usual search. }
  if not FLibrary.Bind([PackageDir, ExtractFilePath(ParamStr(0)), '/usr/local/lib/lexmend',
    '/usr/lib/' + {$I %FPCTARGETCPU%} + '-linux-gnu/lexmend', '/usr/lib/lexmend'],
    LexmendLibraryName, LexmendRegistryKey) then
    Application.QueueAsyncCall(@ShowLoadError, 0);
end;

procedure TLexmendMenu.ShowLoadError(Data: PtrInt);
begin
  MessageDlg('Lexmend', FLibrary.LoadError, mtError, [mbOK], 0);
end;

{ The expert's glyph ResName on the menu item, fuchsia transparent; an item
  whose glyph is missing stays without one. }
procedure SetGlyph(Item: TIDEMenuCommand; const ResName: string);
var
  Glyph: TCustomBitmap;
begin
  if LazarusResources.Find(ResName) = nil then
    Exit;
  Glyph := CreateBitmapFromLazarusResource(ResName);
  try
    Item.Bitmap.Assign(Glyph);
    Item.Bitmap.TransparentColor := clFuchsia;
    Item.Bitmap.Transparent := True;
  finally
    Glyph.Free;
  end;
end;

procedure TLexmendMenu.BuildMenu;
var
  Category: TIDECommandCategory;
  CmdForm, CmdSelected, CmdSource, CmdCursor: TIDECommand;
  Editors: TIDEMenuSection;
  Item: TIDEMenuCommand;
  HelpIndex: Integer;
begin
  Category := RegisterIDECommandCategory(nil, 'Lexmend', 'Lexmend');
  CmdForm := RegisterIDECommand(Category, 'LexmendCheckForm', 'Spell Check Form',
    IDEShortCut(VK_F, [ssCtrl, ssAlt, ssShift]), @CheckFormClick);
  CmdSelected := RegisterIDECommand(Category, 'LexmendCheckSelected',
    'Spell Check Selected Components', IDEShortCut(VK_P, [ssCtrl, ssAlt, ssShift]),
    @CheckSelectedClick);
  CmdSource := RegisterIDECommand(Category, 'LexmendCheckSource', 'Spell Check Source',
    IDEShortCut(VK_S, [ssCtrl, ssAlt, ssShift]), @CheckSourceClick);
  CmdCursor := RegisterIDECommand(Category, 'LexmendCheckSourceFromCursor',
    'Spell Check Source From Cursor', IDEShortCut(VK_C, [ssCtrl, ssAlt, ssShift]),
    @CheckFromCursorClick);

  FRoot := RegisterIDESubMenu(mnuMain, 'Lexmend', 'Lexmend');
  { Takes Help's place; Help moves right. }
  if mnuHelp <> nil then
  begin
    HelpIndex := mnuMain.IndexOf(mnuHelp);
    if HelpIndex > 0 then
    begin
      mnuMain.Remove(FRoot);
      mnuMain.Insert(HelpIndex, FRoot);
    end;
  end;
  FRoot.AddHandlerOnShow(@CheckEnabled);

  FCheckForm := RegisterIDEMenuCommand(FRoot, 'LexmendCheckForm', 'Spell Check Form',
    @CheckFormClick, nil, CmdForm);
  FCheckSelected := RegisterIDEMenuCommand(FRoot, 'LexmendCheckSelected',
    'Spell Check Selected Components', @CheckSelectedClick, nil, CmdSelected);
  RegisterIDEMenuCommand(FRoot, 'LexmendSep1', '-');
  FCheckSource := RegisterIDEMenuCommand(FRoot, 'LexmendCheckSource', 'Spell Check Source',
    @CheckSourceClick, nil, CmdSource);
  FCheckFromCursor := RegisterIDEMenuCommand(FRoot, 'LexmendCheckSourceFromCursor',
    'Spell Check Source From Cursor', @CheckFromCursorClick, nil, CmdCursor);
  SetGlyph(FCheckForm, 'LXMDFORM');
  SetGlyph(FCheckSelected, 'LXMDCOMP');
  SetGlyph(FCheckSource, 'LXMDSOURCE');
  SetGlyph(FCheckFromCursor, 'LXMDCURSOR');
  RegisterIDEMenuCommand(FRoot, 'LexmendSep2', '-');
  RegisterIDEMenuCommand(FRoot, 'LexmendOptions', 'Options', @OptionsClick);
  RegisterIDEMenuCommand(FRoot, 'LexmendShortCuts', 'Setup Keyboard Shortcuts', @ShortCutsClick);
  Editors := RegisterIDESubMenu(FRoot, 'LexmendPropertyEditors', 'Lexmend Property Editors');
  Item := RegisterIDEMenuCommand(Editors, 'LexmendStringEditor', 'String Property Editor',
    @EditorSwitchClick);
  Item.Checked := True;
  Item := RegisterIDEMenuCommand(Editors, 'LexmendTStringsEditor', 'TStrings Property Editor',
    @EditorSwitchClick);
  Item.Checked := True;
  RegisterIDEMenuCommand(FRoot, 'LexmendSep3', '-');
  RegisterIDEMenuCommand(FRoot, 'LexmendAbout', 'About', @AboutClick);
end;

procedure TLexmendMenu.CheckEnabled(Sender: TObject);
begin
  FCheckSource.Enabled := CanCheckSource;
  FCheckFromCursor.Enabled := FCheckSource.Enabled;
  FCheckForm.Enabled := CanCheckForm;
  FCheckSelected.Enabled := FCheckForm.Enabled;
end;

function TLexmendMenu.CanCheckSource: Boolean;
begin
  Result := not FBusy and FLibrary.HasProcessSource and (SourceEditorManagerIntf <> nil) and
    (SourceEditorManagerIntf.ActiveEditor <> nil);
end;

function TLexmendMenu.CanCheckForm: Boolean;
var
  Editor: TSourceEditorInterface;
begin
  Result := False;
  if FBusy or not FLibrary.HasCheckProperty or (SourceEditorManagerIntf = nil) then
    Exit;
  Editor := SourceEditorManagerIntf.ActiveEditor;
  Result := (Editor <> nil) and (Editor.GetDesigner(False) <> nil);
end;

function TLexmendMenu.ProjectFile: string;
begin
  Result := '';
  if (LazarusIDE <> nil) and (LazarusIDE.ActiveProject <> nil) then
    Result := LazarusIDE.ActiveProject.ProjectInfoFile;
end;

function TLexmendMenu.RunModal(Call: TProcedure): Boolean;
var
  Disabled: TList;
  Failure: string;
begin
  Result := False;
  Failure := '';
  PassParentWindow;
  Disabled := Screen.DisableForms(nil);
  try
    try
      Call();
      Result := True;
    except
      on EAbort do ;
      on E: Exception do
        Failure := E.Message;
    end;
  finally
    Application.ProcessMessages;
    Screen.EnableForms(Disabled);
  end;
  if Failure <> '' then
    MessageDlg('Lexmend', Failure, mtError, [mbOK], 0);
end;

procedure TLexmendMenu.RunSourceCheck(FromCursor: Boolean);
var
  Ext: string;
  I: Integer;
  Known: Boolean;
begin
  if not CanCheckSource then
    Exit;
  FEditor := SourceEditorManagerIntf.ActiveEditor;
  Ext := LowerCase(ExtractFileExt(FEditor.FileName));
  Known := False;
  for I := Low(SourceExtensions) to High(SourceExtensions) do
    Known := Known or (Ext = SourceExtensions[I]);
  if not Known then
    Exit;
  if ProjectFile = '' then
    raise Exception.Create('Sorry, a project must be open');
  FBusy := True;
  PendingSource := FEditor.Lines.Text;
  if FromCursor then
  begin
    PendingLine := FEditor.CursorTextXY.Y - 1;
    PendingColumn := FEditor.CursorTextXY.X - 1;
  end
  else
  begin
    PendingLine := 0;
    PendingColumn := 0;
  end;
  { All corrections of one run are one step of the editor's Undo. }
  FEditor.BeginUndoBlock;
  try
    RunModal(@CallProcessSource);
  finally
    FEditor.EndUndoBlock;
    FEditor := nil;
    PendingSource := '';
    FBusy := False;
  end;
end;

var
  PendingWalk: TLexmendFormWalk;
  PendingItems: TFPList;
  PendingPath: string;
  PendingDescend: Boolean;

procedure CallFormWalk;
var
  I: Integer;
begin
  for I := 0 to PendingItems.Count - 1 do
  begin
    PendingWalk.Walk(TPersistent(PendingItems[I]), PendingPath, PendingDescend);
    if PendingWalk.Aborted then
      Exit;
  end;
end;

procedure TLexmendMenu.PropertyWritten(Instance: TPersistent;
  const PropName, OldValue, NewValue: string; IsList: Boolean);
begin
  { The designer undoes string properties of the form and its components,
    all writes of one check as one step; it cannot restore lists. }
  if (FUndoDesigner <> nil) and not IsList and (Instance is TComponent) and
    ((Instance = FUndoRoot) or (TComponent(Instance).Owner = FUndoRoot)) then
  begin
    FUndoDesigner.AddUndoAction(Instance, uopChange, not FUndoGroupStarted, PropName,
      OldValue, NewValue);
    FUndoGroupStarted := True;
  end;
  if GlobalDesignHook <> nil then
    GlobalDesignHook.Modified(Instance, PropName);
end;

procedure TLexmendMenu.RunFormCheck(SelectedOnly: Boolean);
var
  Designer: TIDesigner;
  Root: TComponent;
  Selection: TPersistentSelectionList;
  I: Integer;
begin
  if not CanCheckForm then
    Exit;
  Designer := SourceEditorManagerIntf.ActiveEditor.GetDesigner(True);
  if (Designer = nil) or (Designer.LookupRoot = nil) then
    Exit;
  Root := Designer.LookupRoot;
  if Designer is TComponentEditorDesigner then
    FUndoDesigner := TComponentEditorDesigner(Designer)
  else
    FUndoDesigner := nil;
  FUndoRoot := Root;
  FUndoGroupStarted := False;
  FBusy := True;
  PendingItems := TFPList.Create;
  Selection := TPersistentSelectionList.Create;
  PendingWalk := TLexmendFormWalk.Create(FLibrary, FListClasses, ProjectFile);
  try
    PendingWalk.OnWritten := @PropertyWritten;
    PendingPath := Root.Name;
    PendingDescend := not SelectedOnly;
    if SelectedOnly then
    begin
      if GlobalDesignHook <> nil then
        GlobalDesignHook.GetSelection(Selection);
      for I := 0 to Selection.Count - 1 do
        PendingItems.Add(Selection[I]);
    end
    else
      PendingItems.Add(Root);
    if not RunModal(@CallFormWalk) or PendingWalk.Aborted then
      Exit;
    MessageDlg('Lexmend', 'Spell Check Complete', mtInformation, [mbOK], 0);
  finally
    if GlobalDesignHook <> nil then
      GlobalDesignHook.RefreshPropertyValues;
    FUndoDesigner := nil;
    FUndoRoot := nil;
    FreeAndNil(PendingWalk);
    Selection.Free;
    FreeAndNil(PendingItems);
    FBusy := False;
  end;
end;

procedure TLexmendMenu.CheckFormClick(Sender: TObject);
begin
  RunFormCheck(False);
end;

procedure TLexmendMenu.CheckSelectedClick(Sender: TObject);
begin
  RunFormCheck(True);
end;

procedure TLexmendMenu.CheckSourceClick(Sender: TObject);
begin
  RunSourceCheck(False);
end;

procedure TLexmendMenu.CheckFromCursorClick(Sender: TObject);
begin
  RunSourceCheck(True);
end;

var
  PendingProject: string;
  PendingValue, PendingCaption, PendingClass, PendingProp: string;
  PendingResult: TPropertyCheckResult;

procedure CallCheckProperty;
begin
  PendingResult := LexmendMenu.FLibrary.CheckProperty(PendingValue, PendingCaption,
    PendingClass, PendingProp, PendingProject, True, 0);
end;

function TLexmendMenu.CheckOneProperty(const Value, Path, AClassName, PropName: string;
  out NewValue: string): Boolean;
begin
  NewValue := '';
  if FBusy or not FLibrary.HasCheckProperty then
    Exit(False);
  PendingValue := Value;
  PendingCaption := Path;
  PendingClass := AClassName;
  PendingProp := PropName;
  PendingProject := ProjectFile;
  PendingResult.Changed := False;
  FBusy := True;
  try
    Result := RunModal(@CallCheckProperty) and PendingResult.Changed;
  finally
    FBusy := False;
  end;
  if Result then
    NewValue := PendingResult.NewValue;
end;

procedure CallShowOptions;
begin
  LexmendMenu.FLibrary.ShowOptions(PendingProject);
end;

procedure TLexmendMenu.OptionsClick(Sender: TObject);
begin
  if not FLibrary.HasShowOptions then
    Exit;
  PendingProject := ProjectFile;
  RunModal(@CallShowOptions);
end;

procedure TLexmendMenu.ShortCutsClick(Sender: TObject);
begin
  { The IDE keeps the keys of its commands; the four checks are there. }
  MessageDlg('Lexmend', 'The keys of the four checks are set in Tools > Options > ' +
    'Editor > Key Mappings, category "Lexmend".', mtInformation, [mbOK], 0);
end;

procedure TLexmendMenu.EditorSwitchClick(Sender: TObject);
begin
  MessageDlg('Lexmend', 'Please restart the IDE for changes to take effect', mtInformation,
    [mbOK], 0);
end;

procedure TLexmendMenu.AboutClick(Sender: TObject);
var
  Text: string;
begin
  Text := 'Lexmend for Lazarus' + LineEnding + 'Library version ' +
    FormatLexmendVersion(FLibrary.Version);
  if FLibrary.LoadError <> '' then
    Text := Text + LineEnding + FLibrary.LoadError;
  MessageDlg('About Lexmend', Text, mtInformation, [mbOK], 0);
end;

procedure Register;
begin
  RegisterLexmendPropertyEditors;
  if LexmendMenu = nil then
    LexmendMenu := TLexmendMenu.Create;
end;

initialization
  {$I lexmendglyphs.lrs}

finalization
  FreeAndNil(LexmendMenu);
end.
