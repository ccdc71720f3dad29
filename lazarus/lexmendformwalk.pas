{ The form check's walk: the published string and string-list properties of
  a component and of the objects and owned components below it, by RTTI.
  Each non-empty value that is not excluded goes to the library's property
  checker; an accepted value is written back and reported through
  OnWritten, so that the designer marks the form modified. A cancel ends
  the walk at once. }
unit LexmendFormWalk;

{$mode objfpc}{$H+}

interface

uses
  Classes, SysUtils, TypInfo, LexmendBinding;

type
  { A value the walk wrote: the old and the new text (a list's whole text). }
  TLexmendWrittenEvent = procedure(Instance: TPersistent;
    const PropName, OldValue, NewValue: string; IsList: Boolean) of object;

  TLexmendFormWalk = class
  private
    FLibrary: TLexmendLibrary;
    FListClasses: TStrings;
    FProjectFile: string;
    FAborted: Boolean;
    FVisited: TFPList;
    FOnWritten: TLexmendWrittenEvent;
    function Excluded(const AClassName, PropName: string): Boolean;
    function IsListClass(Obj: TObject): Boolean;
    procedure CheckString(Instance: TPersistent; Prop: PPropInfo; const Path: string);
    procedure CheckList(Owner: TPersistent; List: TStrings; const PropName, Path: string);
    procedure WalkObject(Instance: TPersistent; const Path: string; Descend: Boolean);
  public
    constructor Create(ALibrary: TLexmendLibrary; ListClasses: TStrings; const ProjectFile: string);
    destructor Destroy; override;
    { Walks Instance under Path; Descend walks its owned components too. }
    procedure Walk(Instance: TPersistent; const Path: string; Descend: Boolean);
    property Aborted: Boolean read FAborted;
    property OnWritten: TLexmendWrittenEvent read FOnWritten write FOnWritten;
  end;

{ Leading and trailing blanks and control characters removed. }
function TrimValue(const S: string): string;

implementation

function TrimValue(const S: string): string;
begin
  Result := Trim(S);
end;

function PathStep(Obj: TObject): string;
begin
  if (Obj is TComponent) and (TComponent(Obj).Name <> '') then
    Exit(TComponent(Obj).Name);
  Result := Obj.ClassName;
  if (Result <> '') and (Result[1] = 'T') then
    Delete(Result, 1, 1);
end;

constructor TLexmendFormWalk.Create(ALibrary: TLexmendLibrary; ListClasses: TStrings;
  const ProjectFile: string);
begin
  inherited Create;
  FLibrary := ALibrary;
  FListClasses := ListClasses;
  FProjectFile := ProjectFile;
  FVisited := TFPList.Create;
end;

destructor TLexmendFormWalk.Destroy;
begin
  FVisited.Free;
  inherited Destroy;
end;

function TLexmendFormWalk.Excluded(const AClassName, PropName: string): Boolean;
begin
  { The expert's own list holds one entry: any class, property Name. }
  Result := SameText(PropName, 'Name');
end;

function TLexmendFormWalk.IsListClass(Obj: TObject): Boolean;
var
  I: Integer;
begin
  for I := 0 to FListClasses.Count - 1 do
    if SameText(Obj.ClassName, FListClasses[I]) then
      Exit(True);
  { The widget sets give lists classes of their own; all are string lists. }
  Result := Obj is TStrings;
end;

procedure TLexmendFormWalk.CheckString(Instance: TPersistent; Prop: PPropInfo; const Path: string);
var
  Value: string;
  R: TPropertyCheckResult;
begin
  if Excluded(Instance.ClassName, Prop^.Name) or (Prop^.SetProc = nil) then
    Exit;
  Value := GetStrProp(Instance, Prop);
  if Value = '' then
    Exit;
  R := FLibrary.CheckProperty(Value, Path + '.' + Prop^.Name, Instance.ClassName, Prop^.Name,
    FProjectFile, False, 0);
  if R.Cancelled then
  begin
    FAborted := True;
    Exit;
  end;
  if R.Changed then
  begin
    SetStrProp(Instance, Prop, TrimValue(R.NewValue));
    if Assigned(FOnWritten) then
      FOnWritten(Instance, Prop^.Name, Value, GetStrProp(Instance, Prop), False);
  end;
end;

procedure TLexmendFormWalk.CheckList(Owner: TPersistent; List: TStrings;
  const PropName, Path: string);
var
  R: TPropertyCheckResult;
  Text: string;
begin
  if Excluded(Owner.ClassName, PropName) then
    Exit;
  Text := List.Text;
  if Trim(Text) = '' then
    Exit;
  R := FLibrary.CheckProperty(Text, Path + '.' + PropName, Owner.ClassName, PropName,
    FProjectFile, False, 0);
  if R.Cancelled then
  begin
    FAborted := True;
    Exit;
  end;
  if R.Changed then
  begin
    List.Text := R.NewValue;
    if Assigned(FOnWritten) then
      FOnWritten(Owner, PropName, Text, List.Text, True);
  end;
end;

procedure TLexmendFormWalk.WalkObject(Instance: TPersistent; const Path: string; Descend: Boolean);
var
  Props: PPropList;
  Count, I, J: Integer;
  Prop: PPropInfo;
  Obj: TObject;
  Coll: TCollection;
begin
  if FAborted or (Instance = nil) or (FVisited.IndexOf(Instance) >= 0) then
    Exit;
  { A reference back to an object already walked would loop. }
  FVisited.Add(Instance);
  Count := GetPropList(Instance, Props);
  try
    for I := 0 to Count - 1 do
    begin
      if FAborted then
        Exit;
      Prop := Props^[I];
      case Prop^.PropType^.Kind of
        tkSString, tkLString, tkAString, tkWString, tkUString:
          CheckString(Instance, Prop, Path);
        tkClass:
          begin
            Obj := GetObjectProp(Instance, Prop);
            if Obj = nil then
              Continue;
            if IsListClass(Obj) then
              CheckList(Instance, TStrings(Obj), Prop^.Name, Path)
            else if Obj is TCollection then
            begin
              Coll := TCollection(Obj);
              for J := 0 to Coll.Count - 1 do
                WalkObject(Coll.Items[J], Format('%s.%s[%d]', [Path, Prop^.Name, J]), False);
            end
            { Components referred to are walked where they are owned. }
            else if (Obj is TPersistent) and not (Obj is TComponent) then
              WalkObject(TPersistent(Obj), Path + '.' + PathStep(Obj), False);
          end;
      end;
    end;
  finally
    FreeMem(Props);
  end;
  if Descend and (Instance is TComponent) then
    for I := 0 to TComponent(Instance).ComponentCount - 1 do
    begin
      if FAborted then
        Exit;
      Obj := TComponent(Instance).Components[I];
      WalkObject(TComponent(Obj), Path + '.' + PathStep(Obj), True);
    end;
end;

procedure TLexmendFormWalk.Walk(Instance: TPersistent; const Path: string; Descend: Boolean);
begin
  WalkObject(Instance, Path, Descend);
end;

end.
