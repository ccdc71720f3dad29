{ The package's main unit: registers the units that have a Register
  procedure with the IDE. }
unit lexmend_lazarus;

{$warn 5023 off : no warning about unused units}
interface

uses
  LexmendIde, LexmendBinding, LexmendFormWalk, LexmendPropEdits, LazarusPackageIntf;

implementation

procedure Register;
begin
  RegisterUnit('LexmendIde', @LexmendIde.Register);
end;

initialization
  RegisterPackage('lexmend_lazarus', @Register);
end.
